// A popup belongs to the screen it was shown over: it goes when that screen
// does, and never lies over the next screen's controls. Played with taps on
// the real lobby.
#include <string>
#include <vector>

#include "lobby_fixture.h"
#include "shared/TextPopup.h"

namespace gh::test {
namespace {

// The text of the popup showing now, "" for none (or one already fading out).
std::string LivePopup() {
  TextPopup* service = TextPopup::instance.get();
  GameObject* p = service ? service->popup.get() : nullptr;
  if (!p || p->destroyed()) return "";
  if (auto* g = p->GetComponent<ui::UIGroup>(); g && g->alpha < 0.99f && p->transform.localScale.x >= 0.99f) return "";
  auto* label = p->GetComponentInChildren<ui::Label>(true);
  return label ? label->text : "";
}

struct Leftover {
  const char* name;
  bool guidedSteps;
  std::vector<const char*> until;  // taps that raise the popup
  const char* text;                // its text
  std::vector<const char*> then;   // taps to another screen
};

const Leftover kLeftovers[] = {
    {"NowHitPlayGoesWithTheHomeScreen",
     true,
     {"PlayButton", "EquipmentButton", "EquipmentPurchaseButton", "ShopEntry0", "PurchaseButton",
      "ShopPanelCloseButton", "EquipButton", "EquipmentPanelCloseButton"},
     "Now hit PLAY Button again, we can finally start\n<size=75%> Tip: Click on this popup to close it",
     {"PlayButton"}},
    {"DailyRewardGoesWithItsPanel",
     false,
     {"DailyRewardButton", "CollectRewardButton"},
     "Daily Reward collected! Don't forget to check back tomorrow!",
     {"DailyRewardPanelCloseButton", "EquipmentButton"}},
    {"PlayRefusedGoesWhenTheEquipmentOpens",
     false,
     {"PlayButton"},
     "You need atleast one turret equipped before continuing\n<size=75%> Tip: equip them from the equipment tab",
     {"EquipmentButton"}},
    {"AShopStepGoesWhenTheShopCloses",
     true,
     {"PlayButton", "EquipmentButton", "EquipmentPurchaseButton"},
     "This is the Shop, now try clicking the first turret banner and proceed to buy it",
     {"ShopPanelCloseButton"}},
};

class PopupScreen : public LobbyTest, public ::testing::WithParamInterface<Leftover> {};

TEST_P(PopupScreen, APopupGoesWithItsScreen) {
  const Leftover& c = GetParam();
  Tutorial::dontPlayTutorial = !c.guidedSteps;
  StartLobby();
  for (const char* name : c.until) {
    ASSERT_TRUE(Press(name)) << name;
    RunSeconds(0.8);
  }
  ASSERT_EQ(LivePopup(), c.text);
  RunSeconds(1);
  EXPECT_EQ(LivePopup(), c.text) << "it stays its time on its own screen";
  for (const char* name : c.then) {
    ASSERT_TRUE(Press(name)) << name;
    RunSeconds(0.5);
  }
  EXPECT_EQ(LivePopup(), "") << "left over the next screen";
}

INSTANTIATE_TEST_SUITE_P(Popups, PopupScreen, ::testing::ValuesIn(kLeftovers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gh::test
