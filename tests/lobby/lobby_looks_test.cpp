// How the real lobby looks in the states a player meets: prices, panels,
// numbers that fit their box.
#include <gtest/gtest.h>

#include "lobby/CashAndExp.h"
#include "lobby_fixture.h"

namespace gh::test {
namespace {

// Shop tests share the helpers here; the lobby, the taps and the clock come from the fixture.
class Looks : public LobbyTest {
 protected:
  Turret* Def(int i) { return content::TurretAssets()[i]; }
  // Each call loads the lobby afresh, so one test can open the shop with several amounts. The cash
  // goes straight into the field, and InitializeShop runs after it so that the shop is set up with
  // that amount. A failed ASSERT returns from this helper only; the calling test runs on.
  void OpenShop(int cashAmount) {
    StartLobby();
    cash().playerCash = cashAmount;
    menu().InitializeShop();
    ASSERT_TRUE(Press("ShopButton"));
    ASSERT_TRUE(Press("ShopEntry0"));
    RunSeconds(0.7);
  }
  // The entry header's price tag.
  std::string Tag(int i) {
    // Walks the entry's whole subtree with an explicit stack, as the tag's depth is not assumed.
    // With no "Tag" the result is empty, so the callers' searches for a colour fail.
    std::vector<Transform*> stack{&menu().turrets[i]->gameObject->transform};
    while (!stack.empty()) {
      Transform* x = stack.back();
      stack.pop_back();
      if (x->gameObject->name == "Tag") return x->gameObject->GetComponent<ui::Label>()->text;
      for (Transform* k : x->children()) stack.push_back(k);
    }
    return "";
  }
};

TEST_F(Looks, ThePriceIsWhiteWhenAffordableRedWhenNotAndOwnedOnceBought) {
  const int price = Def(0)->purchasePrice;
  struct Case {
    int cash;
    const char* colour;
  };
  // One coin short and the exact price sit on either side of the limit. The affordable case must
  // come last: its open shop and cash are what the purchase after the loop uses.
  for (const Case& c : {Case{price - 1, "<color=red>"}, Case{price, "<color=#FFFFFF>"}}) {
    SCOPED_TRACE(c.cash);
    OpenShop(c.cash);
    const std::string& text = menu().baseText->text;
    EXPECT_NE(text.find(std::string(c.colour) + "<size=125%>Cost: " + std::to_string(price)), std::string::npos)
        << text;
    EXPECT_NE(Tag(0).find(c.cash >= price ? "#FFFFFF" : "#FF5A4E"), std::string::npos) << Tag(0);
  }
  ASSERT_TRUE(Press("PurchaseButton"));
  EXPECT_NE(menu().baseText->text.find("Owned"), std::string::npos) << menu().baseText->text;
  EXPECT_EQ(menu().baseText->text.find("Cost:"), std::string::npos);
  EXPECT_NE(Tag(0).find("OWNED"), std::string::npos);
}

TEST_F(Looks, APanelIsSolidOverTheDimmedHomeScreen) {
  StartLobby();
  for (const char* name : {"Shop", "Equipment", "MonsterBook", "DailyReward", "Settings"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Press(std::string(name) + "Button"));
    RunSeconds(1);
    // A missing panel becomes null here, so the ASSERT reports it instead of a crash.
    const Transform* panel = session().engine.FindByName(std::string(name) + "Panel")
                                 ? &session().engine.FindByName(std::string(name) + "Panel")->transform
                                 : nullptr;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gameObject->GetComponent<ui::Image>()->color.a, 1.0f);
    EXPECT_GE(menu().blur->alpha, 1.0f) << "the home screen is dimmed";
    EXPECT_LT(menu().lobby->alpha, 1.0f);
    // No control of the home screen takes a touch through it.
    EXPECT_FALSE(ui::EventSystem::PressByName("PlayButton"));
    // The panel must be closed before the next round, whose button lies on the home screen beneath
    // it.
    ASSERT_TRUE(Press(std::string(name) + "PanelCloseButton"));
    RunSeconds(0.6);
  }
}

TEST_F(Looks, ATenDigitCashFitsTheHeader) {
  StartLobby();
  // The call takes a difference, so the current cash is subtracted to land on 987,654,321.
  cash().ChangeInCashAmount(987'654'321 - cash().PlayerCash());
  RunSeconds(1.1);
  // The decimal is cut, not rounded: 987.654 million would round to 987.7.
  EXPECT_EQ(cash().cashAmount->text, "987.6 M");
}

TEST(CashText, AlwaysFitsItsBox) {
  // Amounts stay in full up to 9,999,999, then shorten to one cut decimal, dropped when zero:
  // 999,999,999 gives 999.9 M, not 1000 M.
  const std::pair<long long, const char*> cases[] = {{0, "0"},
                                                     {500, "500"},
                                                     {9'999'999, "9999999"},
                                                     {10'000'000, "10 M"},
                                                     {12'345'678, "12.3 M"},
                                                     {999'999'999, "999.9 M"},
                                                     {1'000'000'000, "1 B"},
                                                     {2'147'483'647, "2.1 B"},
                                                     {-25'000'000, "-25 M"}};
  for (auto [amount, text] : cases) EXPECT_EQ(CashAndExp::ShortAmount(amount), text) << amount;
}

}  // namespace
}  // namespace gh::test
