// The turret menu in the real battle scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "shared/SoundIndexes.h"
#include "battle/GoldManager.h"
#include "shared/Timeline.h"
#include "content/Turrets.h"
#include "defenders/RopeMaker.h"
#include "lobby/MainMenu.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/particles.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"
#include "turret_fixture.h"

namespace gh {
namespace {

// Runs each test against a real Session, with menu pointing at the scene's TurretSpawn and spots
// holding at least three buildable points. Sound cues and popup texts are copied into vectors, so
// a test can clear cues, do one thing and compare exactly what it caused.
class Menu : public ::testing::Test {
 protected:
  void SetUp() override { Start(-1); }
  void TearDown() override {
    // The sink lambda holds this, so it must go before the fixture does. Left in place, a later
    // event would write into destroyed vectors.
    Timeline::sink = nullptr;
    ResetProcessState();
  }
  // Starts level 1-1 with the first `equipped` turrets (-1: what a battle from
  // the command line takes).
  void Start(int equipped) {
    // The loop below appends, so the list has to be empty at this point: Start(4) after Start(1)
    // must give four turrets, not five.
    ResetProcessState();
    if (equipped >= 0)
      for (int i = 0; i < equipped; ++i) MainMenu::equippedTurrets.push_back(content::TurretAssets()[i]);
    session = std::make_unique<Session>(5);
    // Installed before StartBattle, so events from the start of the battle are recorded too. That
    // is why tests clear cues just before the action they check.
    Timeline::sink = [this](const TimelineEvent& e) {
      if (e.type == "cue") cues.push_back(e.a);
      if (e.type == "popup") popups.push_back(e.text);
    };
    session->StartBattle(0, 0, 1, 1);
    // A failed assertion returns from Start alone. When that happens within SetUp, gtest skips the
    // test body, so the tests can use menu and spots without checking them first.
    ASSERT_TRUE(testing::RunUntilSetUp(*session));
    menu = testing::Menu();
    ASSERT_NE(menu, nullptr);
    spots = testing::BuildSpots();
    ASSERT_GE(spots.size(), 3u);
  }
  // UpdateGoldCount takes a difference, not a total: to get from 500 coins to 175 it is passed
  // -325.
  void SetCoins(int coins) { GoldManager::instance->UpdateGoldCount(coins - GoldManager::instance->GoldCount); }
  int Coins() const { return GoldManager::instance->GoldCount; }
  // Calls SpawnUI directly with a real ground hit, so neither a tap nor placement mode is
  // involved.
  void OpenRing(glm::vec3 spot) {
    RaycastHit hit;
    ASSERT_TRUE(testing::GroundHit(spot, &hit));
    menu->SpawnUI(hit);
  }
  // Overwrites the balance with exactly the slot's cost. Tests that need coins afterwards have to
  // call SetCoins again.
  TurretController* PlaceWithCoins(int slot, glm::vec3 spot) {
    SetCoins(menu->turrets[slot]->cost);
    return testing::Place(slot, spot);
  }
  void Frames(int n) { session->host.Frames(n); }

  std::unique_ptr<Session> session;
  TurretSpawn* menu = nullptr;
  std::vector<glm::vec3> spots;
  std::vector<int> cues;
  std::vector<std::string> popups;
};

TEST_F(Menu, PlacingNeedsTheWholeCostAndMayLeaveNothing) {
  const int cost = menu->turrets[0]->cost;
  // One coin short is the edge: cost - 1 must be refused, while cost itself must be accepted and
  // leave 0.
  SetCoins(cost - 1);
  OpenRing(spots[0]);
  cues.clear();
  menu->SpawnTurret(0);
  EXPECT_TRUE(menu->turretControllers.empty());
  EXPECT_EQ(Coins(), cost - 1);
  ASSERT_FALSE(popups.empty());
  EXPECT_EQ(popups.back(), "Not enough coins to purchase turret");
  EXPECT_EQ(cues, std::vector<int>{ERROR_BTN});
  EXPECT_TRUE(menu->menuShown()) << "the ring stays open for another choice";

  SetCoins(cost);
  cues.clear();
  // The ring is still open from the refused try, so this builds at the same point without a second
  // OpenRing.
  menu->SpawnTurret(0);
  ASSERT_EQ(menu->turretControllers.size(), 1u);
  TurretController* t = menu->turretControllers[0];
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(cues, std::vector<int>{PLACE_TURRET});
  EXPECT_FALSE(menu->menuShown());
  EXPECT_FALSE(menu->turretIndicator->activeSelf());
  EXPECT_EQ(t->turret, menu->turrets[0]);
  EXPECT_LT(glm::distance(t->transform().position(), menu->point), 1e-4f);
  EXPECT_TRUE(menu->turretSetupDust->isPlaying());

  // A ring button beyond the equipped turrets does nothing.
  SetCoins(10000);
  // With 10000 coins, lack of money cannot be the reason that nothing is built. The slots 7 and -1
  // lie past either end of the list.
  menu->SpawnTurret(7);
  menu->SpawnTurret(-1);
  EXPECT_EQ(menu->turretControllers.size(), 1u);
  EXPECT_EQ(Coins(), 10000);
}

TEST_F(Menu, RingRunsClockwiseFromTheTopAndShrinksWithMoreTurrets) {
  // The first button sits at 90 degrees and each next one is 360 / n further clockwise. For five
  // turrets the step is 72, giving 90, 18, -54, -126, -198. The listed scales fit a drop of 0.05
  // for each turret after the first, so four give 0.85.
  const struct {
    int equipped;
    float scale;
    std::vector<float> angles;
  } cases[] = {
      {1, 1.0f, {90}},
      {4, 0.85f, {90, 0, -90, -180}},
      {5, 0.8f, {90, 18, -54, -126, -198}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.equipped);
    // Each case gets a new battle and Start reassigns menu, so no pointer from the case before may
    // be kept.
    Start(c.equipped);
    ASSERT_EQ(menu->turretSpawnTurrets.size(), 5u);
    const float r = menu->selectionCircleRadius;
    for (int i = 0; i < 5; ++i) {
      // The ring has five buttons whatever is equipped. The spare ones are switched off, and their
      // positions do not matter.
      GameObject* b = menu->turretSpawnTurrets[i];
      ASSERT_EQ(b->activeSelf(), i < c.equipped) << i;
      if (i >= c.equipped) continue;
      const float a = glm::radians(c.angles[i]);
      glm::vec2 pos = b->GetComponent<ui::RectTransform>()->anchoredPosition;
      EXPECT_NEAR(pos.x, r * std::cos(a), 1e-3f) << i;
      EXPECT_NEAR(pos.y, r * std::sin(a), 1e-3f) << i;
      EXPECT_FLOAT_EQ(b->transform.localScale.x, c.scale);
      EXPECT_FLOAT_EQ(b->transform.localScale.y, c.scale);
      EXPECT_FLOAT_EQ(b->transform.localScale.z, 1);
      auto* icon = b->transform.GetChild(0)->gameObject->GetComponent<ui::Image>();
      EXPECT_STREQ(icon->sprite.name, menu->turrets[i]->icon.name);
    }
  }
}

TEST_F(Menu, LevelUpPricesRunByKindAndTheDescriptionShowsThem) {
  TurretController* t = PlaceWithCoins(0, spots[0]);
  ASSERT_NE(t, nullptr);
  Frames(2);
  SetCoins(1000);
  menu->TurretStats(t);
  EXPECT_TRUE(menu->menuShown());
  EXPECT_TRUE(menu->turretRange->activeSelf());
  // The circle's scale is the attack range divided by a fixed constant. The same formula is
  // checked again after the level-ups, when the range has grown.
  EXPECT_NEAR(menu->turretRange->transform.localScale.x, t->attackRange / TurretSpawn::RADIUS_DIVISION_VALUE, 1e-4f);

  // Each kind keeps its own price, which rises by 25 per purchase. The kinds are mixed on purpose:
  // range still costs 25 after two speed level-ups, which a shared counter would fail. The seven
  // steps add up to 325, so 1000 coins cover them all.
  const struct {
    int type;
    const char* title;
    int price;
  } steps[] = {{0, "Attack Speed", 25},  {0, "Attack Speed", 50}, {1, "Attack Range", 25}, {2, "Attack Damage", 25},
               {2, "Attack Damage", 50}, {0, "Attack Speed", 75}, {2, "Attack Damage", 75}};
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.title) + " " + std::to_string(s.price));
    cues.clear();
    // Buying takes two calls. TurretOptions shows the description and swaps the option button for
    // its confirm button; TurretChanges then pays and swaps them back.
    menu->TurretOptions(s.type);
    EXPECT_TRUE(menu->statsDisplayWindow->activeSelf());
    EXPECT_FALSE(menu->options[s.type]->activeSelf());
    EXPECT_TRUE(menu->optionConfirmations[s.type]->activeSelf());
    EXPECT_EQ(menu->statsTitle->text, s.title);
    EXPECT_NE(menu->statsDetail->text.find("\nCost for Upgrade is: " + std::to_string(s.price)), std::string::npos)
        << menu->statsDetail->text;
    const int before = Coins();
    menu->TurretChanges(s.type);
    EXPECT_EQ(before - Coins(), s.price);
    // One cue comes from opening the choice and one from paying, in that order, as cues was
    // cleared at the top of the step.
    EXPECT_EQ(cues, (std::vector<int>{WINDOW_BTN, PURCHASE_BTN}));
    EXPECT_FALSE(menu->statsDisplayWindow->activeSelf());
    EXPECT_TRUE(menu->options[s.type]->activeSelf());
    EXPECT_FALSE(menu->optionConfirmations[s.type]->activeSelf());
  }
  // These fields hold the price of the next level-up, not the sum spent. Three speed purchases
  // move SCost through 25, 50 and 75 to 100, while one range purchase leaves RCost at 50.
  EXPECT_EQ(t->SCost, 100);
  EXPECT_EQ(t->RCost, 50);
  EXPECT_EQ(t->DCost, 100);
  // The circle follows a range level-up.
  EXPECT_NEAR(menu->turretRange->transform.localScale.x, t->attackRange / TurretSpawn::RADIUS_DIVISION_VALUE, 1e-4f);
}

TEST_F(Menu, DescriptionsReadAsThePlayerExpects) {
  TurretController* t = PlaceWithCoins(0, spots[0]);
  ASSERT_NE(t, nullptr);
  Frames(2);
  // Fixed numbers keep the expected texts independent of the turret's own stats. They must be set
  // before TurretOptions builds its text from them.
  t->attackSpeed = 0.8f;
  t->atkSpeedRate = 0.1f;
  t->attackRange = 18;
  t->atkRangeRate = 1.5f;
  t->damagePerAttack = 210;
  t->atkDamageRate = 42;
  t->cost = 175;
  menu->TurretStats(t);
  // The second number is the current value plus its rate: 0.8 + 0.1 gives 0.9, 18 + 1.5 gives
  // 19.5, 210 + 42 gives 252. Whole values print without decimals. The sale price is half of 175,
  // with 87.5 cut down to 87.
  const struct {
    int type;
    const char* title;
    const char* body;
  } cases[] = {
      {0, "Attack Speed", "Current Attack Speed of the turret is: 0.8 >> 0.9\nCost for Upgrade is: 25"},
      {1, "Attack Range", "Current Attack Range of the turret is: 18 >> 19.5\nCost for Upgrade is: 25"},
      {2, "Attack Damage", "Current Attack Damage of the turret is: 210 >> 252\nCost for Upgrade is: 25"},
      {3, "Sell Unit", "Sell this unit for Base cost of: 87"},
  };
  for (const auto& c : cases) {
    menu->TurretOptions(c.type);
    EXPECT_EQ(menu->statsTitle->text, c.title);
    EXPECT_EQ(menu->statsDetail->text, c.body);
  }
}

TEST_F(Menu, TooFewCoinsForALevelUpChangeNothing) {
  TurretController* t = PlaceWithCoins(0, spots[0]);
  ASSERT_NE(t, nullptr);
  Frames(2);
  // One coin below the first level-up price of 25.
  SetCoins(24);
  menu->TurretStats(t);
  // The choice opens even when the coins are short, because the balance is checked only on the
  // confirm. Cues are cleared after this call so that its own sound does not count.
  menu->TurretOptions(2);
  const float damage = t->damagePerAttack;
  cues.clear();
  menu->TurretChanges(2);
  EXPECT_EQ(Coins(), 24);
  EXPECT_EQ(t->damagePerAttack, damage);
  EXPECT_EQ(t->DCost, 25);
  ASSERT_FALSE(popups.empty());
  EXPECT_EQ(popups.back(), "Not enough coins to purchase upgrade");
  EXPECT_EQ(cues, std::vector<int>{ERROR_BTN});
  EXPECT_TRUE(menu->menuShown());
  EXPECT_TRUE(menu->optionConfirmations[2]->activeSelf()) << "the choice stays open";
}

TEST_F(Menu, SaleRefundsHalfTheBuildCostOnceAndTheTurretLeavesTheListWhenGone) {
  const int slot = 1;
  // The 87 expected below is half of this price, rounded down. If the turret's price changes, the
  // test stops here instead of failing on a puzzling refund.
  ASSERT_EQ(menu->turrets[slot]->cost, 175);
  TurretController* t = PlaceWithCoins(slot, spots[0]);
  ASSERT_NE(t, nullptr);
  Frames(2);
  SetCoins(500);
  menu->TurretStats(t);
  menu->TurretOptions(2);
  menu->TurretChanges(2);  // level-ups are not refunded
  menu->TurretOptions(3);
  EXPECT_EQ(menu->statsDetail->text, "Sell this unit for Base cost of: 87");
  cues.clear();
  const int before = Coins();
  // A Ref turns false once its object is destroyed, so it can still be asked at the end of the
  // test, when a plain pointer would dangle.
  Ref<GameObject> body(t->gameObject);
  menu->TurretChanges(3);
  EXPECT_EQ(Coins() - before, 87);
  EXPECT_EQ(cues, std::vector<int>{PURCHASE_BTN});
  EXPECT_FALSE(body->activeSelf());
  EXPECT_FALSE(menu->menuShown());
  EXPECT_FALSE(menu->turretRange->activeSelf());
  // A sale only switches the turret off at first. It stays in the list until its object is
  // destroyed, so code that walks turretControllers can still meet a sold turret.
  EXPECT_EQ(menu->turretControllers.size(), 1u);
  // A second confirm (or one from a stale panel) pays nothing.
  menu->TurretChanges(3);
  // A level-up confirm on the sold turret must not take coins either, so the balance stays at the
  // same 87 above before.
  menu->TurretChanges(0);
  EXPECT_EQ(Coins() - before, 87);
  // The panel of the next turret opens clean.
  TurretController* other = PlaceWithCoins(0, spots[1]);
  Frames(2);
  menu->TurretStats(other);
  EXPECT_FALSE(menu->statsDisplayWindow->activeSelf());
  // The sale was confirmed with its own confirm button showing, so all four pairs have to be back
  // in their first state for the next turret.
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(menu->options[k]->activeSelf()) << k;
    EXPECT_FALSE(menu->optionConfirmations[k]->activeSelf()) << k;
  }
  menu->TurnOffTurretUI();
  // Waits longer than the delay between the sale and the destruction of the object. After that the
  // list must hold only the second turret.
  session->host.RunUntilGameTime(Time::time + 10.5);
  EXPECT_FALSE(body);
  EXPECT_EQ(menu->turretControllers, std::vector<TurretController*>{other});
}

TEST_F(Menu, ClosingHidesEverythingAndTheTwoModesExcludeEachOther) {
  TurretController* t = PlaceWithCoins(0, spots[0]);
  Frames(2);
  menu->TurretStats(t);
  // Opens a choice first, so that closing has a description and a confirm button to put away as
  // well as the panel.
  menu->TurretOptions(1);
  menu->TurnOffTurretUI();
  EXPECT_FALSE(menu->menuShown());
  EXPECT_FALSE(menu->turretRange->activeSelf());
  EXPECT_FALSE(menu->turretIndicator->activeSelf());
  EXPECT_FALSE(menu->statsDisplayWindow->activeSelf());
  EXPECT_FALSE(menu->levelUpParticle->gameObject->activeSelf());
  EXPECT_TRUE(menu->options[1]->activeSelf());

  ASSERT_NE(menu->ropeMaker, nullptr);
  // Checked in both directions: StartRope must end placement mode, and TurretSpawnClicked must end
  // rope mode. Otherwise one tap could serve both.
  menu->TurretSpawnClicked();
  EXPECT_TRUE(menu->turretSpawnClicked);
  menu->ropeMaker->StartRope();
  EXPECT_TRUE(menu->ropeMaker->makeRope);
  EXPECT_FALSE(menu->turretSpawnClicked);
  menu->TurretSpawnClicked();
  EXPECT_FALSE(menu->ropeMaker->makeRope);
}

TEST_F(Menu, TheRingAndThePanelStayOnScreenAtTheEdges) {
  TurretController* t = PlaceWithCoins(0, spots[0]);
  Frames(2);
  Camera* cam = Camera::main();
  for (glm::vec2 corner : {glm::vec2(2, 2), glm::vec2(1278, 718), glm::vec2(1278, 2), glm::vec2(2, 718)}) {
    // Put the turret and the ring's spot under a screen corner.
    glm::vec3 ground;
    ASSERT_TRUE(cam->ScreenToGround(corner, t->transform().position().y, &ground));
    glm::vec3 back = t->transform().position();
    // The panel takes its place from the turret's position during TurretStats, so the turret
    // stands at the corner for that call and is then put back.
    t->transform().SetPosition(ground);
    menu->TurretStats(t);
    t->transform().SetPosition(back);
    RaycastHit hit;
    ASSERT_TRUE(testing::GroundHit(spots[1], &hit));
    // The hit comes from a real buildable spot and only its point is moved, because the ground
    // under a screen corner may not be a place the ray can hit.
    hit.point = ground;
    menu->SpawnUI(hit);
    for (GameObject* ui : {menu->turretStatsUI, menu->turretSelectUI}) {
      // The true argument includes inactive children, so hidden confirm buttons and the
      // description window have to fit on the screen too.
      for (auto* rt : ui->GetComponentsInChildren<ui::RectTransform>(true)) {
        ui::Rect r = rt->WorldRect();
        EXPECT_GE(r.min.x, 0);
        EXPECT_GE(r.min.y, 0);
        EXPECT_LE(r.max.x, ui::kReferenceWidth);
        EXPECT_LE(r.max.y, ui::kReferenceHeight);
      }
    }
    menu->TurnOffTurretUI();
  }
}

// Wherever the turret stands, with the options bar pulled out, its ring and
// its panel leave every HUD control to a finger, and their own buttons too.
TEST_F(Menu, TheRingAndThePanelKeepOffTheHudControls) {
  TurretController* t = PlaceWithCoins(0, spots[0]);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(ui::EventSystem::PressByName("OptionsToggle"));
  Frames(60);  // the bar slides out
  const char* hud[] = {"OptionsToggle", "PauseButton",     "SpeedButton",
                       "RopeButton",    "TurretSetupButton", "PauseMenuButton"};
  // The shapes run from narrow to very wide: 1024x768 is 1.33 to 1, 1280x720 is 1.78, 844x390 is
  // 2.16 and 2400x1080 is 2.22. A layout that fits one can still cover a control in another.
  for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(844, 390), glm::ivec2(2400, 1080), glm::ivec2(1024, 768)}) {
    Camera::SetScreenSize(size);
    Frames(2);
    Camera* cam = Camera::main();
    const glm::vec2 screen(size);
    // Shares of the screen put the turret in the same relative place at each size: (0.08, 0.92) on
    // 1280x720 is pixel (102, 662).
    for (glm::vec2 share : {glm::vec2(0.08f, 0.92f), glm::vec2(0.15f, 0.7f), glm::vec2(0.1f, 0.5f), glm::vec2(0.92f, 0.92f),
                            glm::vec2(0.08f, 0.08f), glm::vec2(0.92f, 0.08f), glm::vec2(0.5f, 0.9f)}) {
      const glm::vec2 at = share * screen;  // top-left origin: y 0.92 is low on the screen
      const std::string where = std::to_string(size.x) + "x" + std::to_string(size.y) + " turret at " +
                                std::to_string(int(at.x)) + "," + std::to_string(int(at.y));
      glm::vec3 ground;
      ASSERT_TRUE(cam->ScreenToGround(at, t->transform().position().y, &ground));
      const glm::vec3 back = t->transform().position();
      t->transform().SetPosition(ground);
      menu->TurretStats(t);
      t->transform().SetPosition(back);
      Frames(1);
      std::string why;
      glm::vec2 p;
      // Reachable gives null when a finger could not press the control, and fills why with the
      // reason for the failure text.
      for (const char* name : hud)
        EXPECT_NE(ui::EventSystem::Reachable(name, &p, &why), nullptr) << where << ", the panel open: " << why;
      for (const char* name : {"OptionSpeed", "OptionRange", "OptionDamage", "OptionSell"})
        EXPECT_NE(ui::EventSystem::Reachable(name, &p, &why), nullptr) << where << ": " << why;
      // The panel is closed before the ring opens, so each is tested against the controls by
      // itself.
      menu->TurnOffTurretUI();
      RaycastHit hit;
      ASSERT_TRUE(testing::GroundHit(spots[1], &hit));
      hit.point = ground;
      menu->SpawnUI(hit);
      Frames(1);
      for (const char* name : hud)
        EXPECT_NE(ui::EventSystem::Reachable(name, &p, &why), nullptr) << where << ", the ring open: " << why;
      EXPECT_NE(ui::EventSystem::Reachable("RingButton0", &p, &why), nullptr) << where << ": " << why;
      menu->TurnOffTurretUI();
    }
  }
  // The screen size is static and outlives this test, so later tests would otherwise start with
  // 1024x768.
  Camera::SetScreenSize({1280, 720});
}

// Through the hero's touch handler, as a player does it.
TEST_F(Menu, PlayerBuildsAndUpgradesWithTouches) {
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  glm::vec3 spot(0);
  glm::vec2 screen(0);
  for (const glm::vec3& s : spots) {
    glm::vec2 p = glm::vec2(cam->WorldToScreenPoint(s));
    // The margins leave room for the ring to open right at the finger without being pushed
    // inwards. They also keep the last tap, 60 pixels lower, on the screen: at most 650 + 60 = 710
    // of 720.
    if (p.x > 100 && p.x < 1000 && p.y > 250 && p.y < 650 && !ui::EventSystem::IsOverControl(p)) {
      spot = s;
      screen = p;
      break;
    }
  }
  ASSERT_NE(screen, glm::vec2(0)) << "no buildable spot in view";
  // Finger down and finger up fall in separate frames, so the touch handler sees a press and then
  // a release.
  auto tap = [&](glm::vec2 at) {
    Input::FingerDown(0, at);
    Frames(1);
    Input::FingerUp(0, at);
    Frames(2);
  };
  SetCoins(1000);
  ASSERT_TRUE(ui::EventSystem::PressByName("TurretSetupButton"));
  Frames(1);
  EXPECT_TRUE(menu->turretSpawnClicked);
  tap(screen);
  ASSERT_TRUE(menu->turretSelectUI->activeSelf());
  EXPECT_FALSE(menu->turretSpawnClicked);
  // The ring's position is in canvas units and has to be turned into screen pixels before it is
  // compared with the finger.
  glm::vec2 ring =
      ui::EventSystem::CanvasToScreen(menu->turretSelectUI->GetComponent<ui::RectTransform>()->anchoredPosition);
  EXPECT_LT(glm::distance(ring, screen), 1.0f) << "the ring opens at the finger";
  ASSERT_TRUE(ui::EventSystem::PressByName("RingButton0"));
  Frames(2);
  ASSERT_EQ(menu->turretControllers.size(), 1u);
  TurretController* t = menu->turretControllers[0];
  EXPECT_LT(
      glm::distance(glm::vec2(t->transform().position().x, t->transform().position().z), glm::vec2(spot.x, spot.z)),
      0.5f);

  // A tap on the turret's body opens its panel; the option and its confirm buy a level-up.
  glm::vec2 body = glm::vec2(cam->WorldToScreenPoint(t->transform().position() + glm::vec3(0, 2, 0)));
  // Aims 2 units above the turret's base, so the tap lands on its body and not on the ground at
  // its foot.
  tap(body);
  ASSERT_TRUE(menu->turretStatsUI->activeSelf());
  EXPECT_EQ(menu->turret, t);
  ASSERT_TRUE(ui::EventSystem::PressByName("OptionDamage"));
  Frames(1);
  ASSERT_TRUE(ui::EventSystem::PressByName("ConfirmDamage"));
  Frames(1);
  EXPECT_EQ(t->DCost, 50);
  // Exactly two payments: the build cost and the first damage level-up at 25.
  EXPECT_EQ(Coins(), 1000 - menu->turrets[0]->cost - 25);
  // A tap elsewhere on the field closes the panel.
  tap(screen + glm::vec2(0, 60));
  EXPECT_FALSE(menu->menuShown());
}

}  // namespace
}  // namespace gh
