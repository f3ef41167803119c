// The lobby's tutorial on the real lobby scene: a brand-new player is led from
// PLAY through the shop and the equipment back to PLAY.
#include <cmath>
#include <fstream>
#include <tuple>
#include <vector>

#include "app/BackButton.h"
#include "platform/camera.h"
#include "app/Tutorial.h"
#include "data/TutorialRecord.h"
#include "lobby_fixture.h"
#include "../app/tutorial_hand.h"

namespace gh::test {
namespace {

class LobbyTutorialTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    Tutorial::dontPlayTutorial = false;
  }
  Tutorial& tutorial() { return *Engine::Get().FindObjectOfType<Tutorial>(); }
  GameObject* Named(const std::string& name) {
    GameObject* found = nullptr;
    Engine::Get().ForEachObject([&](GameObject& o) {
      if (!found && o.name == name) found = &o;
    });
    return found;
  }
  glm::vec2 Center(const std::string& name) {
    return Named(name)->GetComponent<ui::RectTransform>()->WorldRect().center();
  }
  bool PointerShown() { return tutorial().pointer && tutorial().pointer->activeInHierarchy(); }
  // The pointer's place relative to a control.
  glm::vec2 PointerFrom(const std::string& name) { return Center("TutorialPointer") - Center(name); }
  int IndexOf(GameObject* obj) {
    const auto& sib = obj->transform.parent()->children();
    return static_cast<int>(std::find(sib.begin(), sib.end(), &obj->transform) - sib.begin());
  }
  bool WindowsAboveOverlay() { return IndexOf(Named("Windows")) > IndexOf(Named("TutorialPanel")); }
  // The hand shows beside, above or below `name`, touching it, covering no other control.
  void ExpectPointsAt(const std::string& name) {
    Frames(1);
    ASSERT_TRUE(PointerShown()) << name;
    ASSERT_NE(tutorial().pointerTarget(), nullptr) << name;
    std::string why;
    glm::vec2 at;
    ui::EventSystem::Reachable(name, &at, &why);
    EXPECT_EQ(why, "") << name;
    EXPECT_EQ(tutorial().pointerTarget()->name, name);
    ExpectHandOnTarget(tutorial(), name);
  }
};

TEST_F(LobbyTutorialTest, LeadsFromPlayThroughTheShopAndTheEquipmentBackToPlay) {
  StartLobby();
  ASSERT_TRUE(Tutorial::tutorialOn);
  EXPECT_EQ(popups, (std::vector<std::string>{"Try clicking the highlighted PLAY Button"}));
  EXPECT_EQ(tutorial().tutorialCount, 2);
  // PLAY sits in the overlay, above it, where it was on screen.
  const glm::vec2 playAt = Center("PlayButton");
  EXPECT_EQ(Named("PlayButton")->transform.parent(), &Named("TutorialPanel")->transform);
  EXPECT_TRUE(Named("TutorialPanel")->activeInHierarchy());
  EXPECT_FALSE(WindowsAboveOverlay());
  ExpectPointsAt("PlayButton");
  EXPECT_LT(PointerFrom("PlayButton").x, 0) << "left of PLAY, pointing right";
  EXPECT_EQ(tutorial().pointer->transform.localScale, glm::vec3(-1, 1, 1));

  // With no turret PLAY is refused, and the tutorial points at the equipment.
  ASSERT_TRUE(Press("PlayButton"));
  EXPECT_EQ(
      popups.back(),
      "You need atleast one turret equipped before continuing\n<size=75%> Tip: equip them from the equipment tab");
  EXPECT_EQ(tutorial().tutorialCount, 3);
  EXPECT_NE(Named("PlayButton")->transform.parent(), &Named("TutorialPanel")->transform);
  EXPECT_EQ(Center("PlayButton"), playAt);
  EXPECT_TRUE(WindowsAboveOverlay());
  RunSeconds(0.5);
  ExpectPointsAt("EquipmentButton");

  // A report out of turn changes nothing.
  ASSERT_TRUE(Press("ShopButton"));
  EXPECT_EQ(tutorial().tutorialCount, 3);
  const size_t shown = popups.size();
  ASSERT_TRUE(Press("ShopPanelCloseButton"));
  RunSeconds(0.5);
  EXPECT_EQ(popups.size(), shown) << "PLAY's text does not come back once PLAY was refused: " << popups.back();

  ASSERT_TRUE(Press("EquipmentButton"));
  EXPECT_EQ(tutorial().tutorialCount, 4);
  EXPECT_EQ(popups.back(),
            "Looks like you will need to purhcase a turret first, lets head to the SHOP, you can click Purchase");
  ExpectPointsAt("EquipmentPurchaseButton");
  ASSERT_TRUE(Press("EquipmentPurchaseButton"));
  EXPECT_EQ(tutorial().tutorialCount, 5);
  ExpectPointsAt("ShopEntry0");
  EXPECT_EQ(popups.back(), "This is the Shop, now try clicking the first turret banner and proceed to buy it");
  ASSERT_TRUE(Press("ShopEntry0"));
  RunSeconds(0.8);
  ExpectPointsAt("PurchaseButton");
  ASSERT_TRUE(Press("PurchaseButton"));
  EXPECT_EQ(tutorial().tutorialCount, 6);
  EXPECT_EQ(popups.back(), "Lets head back to the EQUIPMENT tab and equip the newly purchased turret");
  // The shop lies over the equipment it was opened from: the hand shows its X.
  ExpectPointsAt("ShopPanelCloseButton");
  ASSERT_TRUE(Press("ShopPanelCloseButton"));
  // Back in the equipment: the step that waited for it moves on by itself.
  Frames(1);
  EXPECT_EQ(tutorial().tutorialCount, 7);
  ExpectPointsAt("EquipButton");
  ASSERT_TRUE(Press("EquipButton"));
  EXPECT_EQ(MainMenu::equippedTurrets.size(), 1u);  // the button still does its own work
  EXPECT_EQ(tutorial().tutorialCount, 8);
  EXPECT_EQ(popups.back(), "Head to the LOBBY so we can continue further");
  ExpectPointsAt("EquipmentPanelCloseButton");
  ASSERT_TRUE(Press("EquipmentPanelCloseButton"));
  EXPECT_EQ(tutorial().tutorialCount, 9);
  EXPECT_FALSE(WindowsAboveOverlay());
  EXPECT_EQ(Named("PlayButton")->transform.parent(), &Named("TutorialPanel")->transform);
  EXPECT_EQ(popups.back(),
            "Now hit PLAY Button again, we can finally start\n<size=75%> Tip: Click on this popup to close it");
  ExpectPointsAt("PlayButton");

  ASSERT_TRUE(Press("PlayButton"));
  EXPECT_EQ(tutorial().tutorialCount, 1);
  EXPECT_TRUE(Named("SelectionScreen")->activeInHierarchy());
  EXPECT_TRUE(Tutorial::tutorialOn);  // carried into the first battle
  EXPECT_FALSE(Named("TutorialPanel")->activeInHierarchy());
  EXPECT_NE(Named("PlayButton")->transform.parent(), &Named("TutorialPanel")->transform);
  EXPECT_EQ(Center("PlayButton"), playAt);

  // On the mode selection the hand leads to the card, then to START. START
  // with no card open is refused, saying so; the card takes a tap through
  // that popup.
  RunSeconds(0.5);
  ExpectPointsAt("Card0Button");
  ASSERT_TRUE(Press("StartButton"));
  EXPECT_EQ(popups.back(), "Please select a mode to play before starting");
  EXPECT_EQ(tutorial().pointerTarget()->name, "Card0Button");
  ASSERT_TRUE(Press("Card0Button"));
  RunSeconds(0.5);
  ExpectPointsAt("StartButton");
  // Back to the home screen: no hand over it; PLAY again brings it back.
  ASSERT_TRUE(Press("SelectionBackButton"));
  RunSeconds(0.5);
  EXPECT_FALSE(PointerShown());
  ASSERT_TRUE(Press("PlayButton"));
  RunSeconds(0.5);
  ExpectHandOnTarget(tutorial(), "the mode selection again");
}

// A notice through the same popup takes the step's place; once it has gone
// the step's words come back.
TEST_F(LobbyTutorialTest, TheStepsWordsComeBackAfterANoticeTookTheirPlace) {
  StartLobby();
  ASSERT_EQ(popups.back(), "Try clicking the highlighted PLAY Button");
  TextPopup::Show("Screenshot saved: screenshot-1.png");
  RunSeconds(1);
  EXPECT_EQ(popups.back(), "Screenshot saved: screenshot-1.png");
  RunSeconds(8);
  EXPECT_EQ(popups.back(), "Try clicking the highlighted PLAY Button");
  ExpectPointsAt("PlayButton");
  // The step goes on as before.
  ASSERT_TRUE(Press("PlayButton"));
  EXPECT_EQ(tutorial().tutorialCount, 3);
}

// The back button takes the step's panel away: the hand shows what opens it
// again, and the step's text comes back with its control.
TEST_F(LobbyTutorialTest, BackMidStepThenReopeningShowsTheStepsTextAgain) {
  StartLobby();
  for (const char* name : {"PlayButton", "EquipmentButton", "EquipmentPurchaseButton", "ShopEntry0", "PurchaseButton",
                           "ShopPanelCloseButton"}) {
    ASSERT_TRUE(Press(name)) << name;
    RunSeconds(0.8);
  }
  const std::string equip = "By clicking the (+) Button under the EQUIP, you can equip the currently selected turret";
  ASSERT_EQ(popups.back(), equip);
  ExpectPointsAt("EquipButton");
  RunSeconds(7);  // the popup has faded
  ASSERT_TRUE(PressBackButton());
  RunSeconds(0.5);
  EXPECT_FALSE(Named("EquipmentPanel")->activeInHierarchy());
  ExpectPointsAt("EquipmentButton");
  const size_t before = popups.size();
  ASSERT_TRUE(Press("EquipmentButton"));
  RunSeconds(0.5);
  ExpectPointsAt("EquipButton");
  ASSERT_EQ(popups.size(), before + 1) << "once, when the control is back";
  EXPECT_EQ(popups.back(), equip);
  ASSERT_TRUE(Press("EquipButton"));
  EXPECT_EQ(popups.back(), "Head to the LOBBY so we can continue further");
}

// UNEQUIP undoes the step's EQUIP: the step that waits follows, asking for
// EQUIP again, and PLAY is only pointed at once a turret is equipped.
TEST_F(LobbyTutorialTest, AnUndoneEquipIsAskedForAgain) {
  StartLobby();
  for (const char* name : {"PlayButton", "EquipmentButton", "EquipmentPurchaseButton", "ShopEntry0", "PurchaseButton",
                           "ShopPanelCloseButton", "EquipButton"}) {
    ASSERT_TRUE(Press(name)) << name;
    RunSeconds(0.8);
  }
  const std::string equip = "By clicking the (+) Button under the EQUIP, you can equip the currently selected turret";
  ASSERT_EQ(popups.back(), "Head to the LOBBY so we can continue further");
  ASSERT_TRUE(Press("UnequipButton"));
  ASSERT_TRUE(MainMenu::equippedTurrets.empty());
  RunSeconds(0.5);
  ExpectPointsAt("EquipButton");
  EXPECT_EQ(popups.back(), equip);
  // Equipped again and undone again, then the panel left with none equipped.
  ASSERT_TRUE(Press("EquipButton"));
  RunSeconds(0.5);
  ExpectPointsAt("EquipmentPanelCloseButton");
  ASSERT_TRUE(Press("UnequipButton"));
  RunSeconds(0.5);
  ASSERT_TRUE(Press("EquipmentPanelCloseButton"));
  RunSeconds(0.5);
  // Home again: the step that leads to the equipment, its words and its
  // hand at full size (not the EQUIP step's small one).
  ExpectPointsAt("EquipmentButton");
  EXPECT_EQ(popups.back(), "Lets head back to the EQUIPMENT tab and equip the newly purchased turret");
  EXPECT_EQ(std::abs(tutorial().pointer->transform.localScale.y), 1.0f);
  ASSERT_TRUE(Press("EquipmentButton"));
  RunSeconds(0.5);
  ExpectPointsAt("EquipButton");
  EXPECT_EQ(popups.back(), equip);
  ASSERT_TRUE(Press("EquipButton"));
  ASSERT_TRUE(Press("EquipmentPanelCloseButton"));
  RunSeconds(0.5);
  ExpectPointsAt("PlayButton");
  ASSERT_TRUE(Press("PlayButton"));
  EXPECT_TRUE(Named("SelectionScreen")->activeInHierarchy());
  EXPECT_EQ(tutorial().tutorialCount, 1) << "the lobby's steps end with PLAY";
}

// The game quit part-way (the window closed, SIGTERM: the lobby saves as it
// quits) and started again: the steps go on where the player stood, pointing
// at a control a finger reaches, and lead to PLAY.
struct QuitAt {
  const char* name;
  std::vector<const char*> before;  // taps before the quit
  const char* pointsAt;             // the hand's first target after the restart
  const char* text;                 // the popup then, or "" for none
  std::vector<const char*> after;   // taps from there to the last step
};

const QuitAt kQuits[] = {
    {"AtTheFirstStep",
     {},
     "PlayButton",
     "Try clicking the highlighted PLAY Button",
     {"PlayButton", "EquipmentButton", "EquipmentPurchaseButton", "ShopEntry0", "PurchaseButton",
      "ShopPanelCloseButton", "EquipButton", "EquipmentPanelCloseButton"}},
    {"AfterPlayWasRefused",
     {"PlayButton"},
     "EquipmentButton",
     "",
     {"EquipmentButton", "EquipmentPurchaseButton", "ShopEntry0", "PurchaseButton", "ShopPanelCloseButton",
      "EquipButton", "EquipmentPanelCloseButton"}},
    {"InTheShopBeforeBuying",
     {"PlayButton", "EquipmentButton", "EquipmentPurchaseButton", "ShopEntry0"},
     "ShopButton",
     "Looks like you will need to purhcase a turret first, lets head to the SHOP, you can click Purchase",
     {"ShopButton", "ShopEntry0", "PurchaseButton", "ShopPanelCloseButton", "EquipmentButton", "EquipButton",
      "EquipmentPanelCloseButton"}},
    {"BoughtNotEquipped",
     {"PlayButton", "EquipmentButton", "EquipmentPurchaseButton", "ShopEntry0", "PurchaseButton"},
     "EquipmentButton",
     "Lets head back to the EQUIPMENT tab and equip the newly purchased turret",
     {"EquipmentButton", "EquipButton", "EquipmentPanelCloseButton"}},
    {"EquippedInTheEquipment",
     {"PlayButton", "EquipmentButton", "EquipmentPurchaseButton", "ShopEntry0", "PurchaseButton",
      "ShopPanelCloseButton", "EquipButton"},
     "PlayButton",
     "Now hit PLAY Button again, we can finally start\n<size=75%> Tip: Click on this popup to close it",
     {}},
};

class LobbyTutorialQuit : public LobbyTutorialTest, public ::testing::WithParamInterface<QuitAt> {};

TEST_P(LobbyTutorialQuit, TheNextStartTakesTheStepsUpWhereThePlayerStood) {
  const QuitAt& q = GetParam();
  StartLobby();
  for (const char* name : q.before) {
    ASSERT_TRUE(Press(name)) << name;
    RunSeconds(0.8);
  }
  session().engine.Quit();
  NewRun();
  Tutorial::dontPlayTutorial = false;
  popups.clear();
  StartLobby();
  ASSERT_TRUE(FileExists());
  ASSERT_TRUE(Tutorial::tutorialOn) << "the steps ended with the quit";
  RunSeconds(0.5);
  ExpectPointsAt(q.pointsAt);
  if (*q.text) {
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(popups.back(), q.text);
  }
  for (const char* name : q.after) {
    ASSERT_TRUE(Press(name)) << name;
    RunSeconds(0.8);
    ExpectHandOnTarget(tutorial(), std::string("after ") + name);
  }
  EXPECT_EQ(tutorial().tutorialCount, 9);
  ExpectPointsAt("PlayButton");
  ASSERT_TRUE(Press("PlayButton"));
  EXPECT_TRUE(Named("SelectionScreen")->activeInHierarchy());
  EXPECT_TRUE(Tutorial::tutorialOn) << "carried into the first battle";
}

INSTANTIATE_TEST_SUITE_P(Places, LobbyTutorialQuit, ::testing::ValuesIn(kQuits),
                         [](const auto& info) { return std::string(info.param.name); });

// PLAY ended the lobby's steps and the game quit before the battle: the next
// start has none in the lobby and carries the battle's into the first battle;
// once that battle has begun them, a restart has none at all.
TEST_F(LobbyTutorialTest, AQuitBetweenTheLobbysStepsAndTheBattlesKeepsTheBattles) {
  StartLobby();
  for (const char* name : {"PlayButton", "EquipmentButton", "EquipmentPurchaseButton", "ShopEntry0", "PurchaseButton",
                           "ShopPanelCloseButton", "EquipButton", "EquipmentPanelCloseButton", "PlayButton"}) {
    ASSERT_TRUE(Press(name)) << name;
    RunSeconds(0.8);
  }
  session().engine.Quit();
  NewRun();
  Tutorial::dontPlayTutorial = false;
  StartLobby();
  EXPECT_TRUE(Tutorial::tutorialOn);
  EXPECT_FALSE(Named("TutorialPanel")->activeInHierarchy());
  EXPECT_FALSE(PointerShown());
  EXPECT_EQ(TutorialRecord::Load().stage, TutorialRecord::Stage::Battle);
  ASSERT_TRUE(Press("PlayButton"));
  ASSERT_TRUE(Press("Card0Button"));
  ASSERT_TRUE(Press("StartButton"));
  GameManager* gm = RunUntilBattle();
  ASSERT_NE(gm, nullptr);
  EXPECT_TRUE(Tutorial::tutorialOn) << "the battle's steps hold its waves";
  // Begun is not done: a quit part-way through them keeps them for the next battle.
  EXPECT_EQ(TutorialRecord::Load().stage, TutorialRecord::Stage::Battle);
  session().engine.Quit();
  NewRun();
  Tutorial::dontPlayTutorial = false;
  StartLobby();
  EXPECT_TRUE(Tutorial::tutorialOn);
}

TEST_F(LobbyTutorialTest, AResetPartWayLeavesNothingToTakeUp) {
  StartLobby();
  for (const char* name : {"PlayButton", "EquipmentButton", "EquipmentPanelCloseButton", "SettingsButton"}) {
    ASSERT_TRUE(Press(name)) << name;
    RunSeconds(0.5);
  }
  RunSeconds(1);
  ASSERT_TRUE(Press("ResetProgressButton"));
  ASSERT_TRUE(Press("ResetConfirmButton"));
  RunSeconds(2);
  session().engine.Quit();  // the lobby after the reset saves its profile
  NewRun();
  Tutorial::dontPlayTutorial = false;
  StartLobby();
  ASSERT_TRUE(FileExists());
  EXPECT_FALSE(Tutorial::tutorialOn);
  EXPECT_FALSE(Named("TutorialPanel")->activeInHierarchy());
}

TEST_F(LobbyTutorialTest, ADamagedRecordIsKeptAsideAndTheLobbyPlays) {
  WriteFile(NewPlayerRecord());
  { std::ofstream(TutorialRecord::Path()) << "{\"stage\": \"lobby\", \"lobbyStep\": 40}"; }
  Tutorial::dontPlayTutorial = false;
  StartLobby();
  EXPECT_FALSE(Tutorial::tutorialOn);
  EXPECT_TRUE(std::filesystem::exists(files::KeptCopyPath(TutorialRecord::Path(), 0)));
  EXPECT_TRUE(Press("ShopButton"));
}

// Bought in the shop opened from home: its X leaves the home screen, where the
// step's words (which went with the shop) come back beside the hand on EQUIPMENT.
TEST_F(LobbyTutorialTest, TheStepsWordsComeBackWithItsControl) {
  StartLobby();
  for (const char* name :
       {"PlayButton", "EquipmentButton", "EquipmentPanelCloseButton", "ShopButton", "ShopEntry0", "PurchaseButton"}) {
    ASSERT_TRUE(Press(name)) << name;
    RunSeconds(0.8);
  }
  const std::string back = "Lets head back to the EQUIPMENT tab and equip the newly purchased turret";
  ASSERT_EQ(popups.back(), back);
  const size_t shown = popups.size();
  ASSERT_TRUE(Press("ShopPanelCloseButton"));
  RunSeconds(0.8);
  ExpectPointsAt("EquipmentButton");
  ASSERT_EQ(popups.size(), shown + 1);
  EXPECT_EQ(popups.back(), back);
}

TEST_F(LobbyTutorialTest, AResetAfterTheStepsLeavesNoneForTheBattle) {
  StartLobby();
  for (const char* name : {"PlayButton", "EquipmentButton", "EquipmentPurchaseButton", "ShopEntry0"}) {
    ASSERT_TRUE(Press(name));
    RunSeconds(0.8);
  }
  for (const char* name : {"PurchaseButton", "ShopPanelCloseButton", "EquipButton", "EquipmentPanelCloseButton"}) {
    ASSERT_TRUE(Press(name));
    RunSeconds(0.5);
  }
  ASSERT_EQ(tutorial().tutorialCount, 9);
  // The popup over PLAY passes the tap on.
  ASSERT_TRUE(Press("PlayButton"));
  ASSERT_TRUE(Tutorial::tutorialOn);
  ASSERT_TRUE(Press("SelectionBackButton"));
  ASSERT_TRUE(Press("SettingsButton"));
  RunSeconds(1);
  ASSERT_TRUE(Press("ResetProgressButton"));
  ASSERT_TRUE(Press("ResetConfirmButton"));
  EXPECT_FALSE(Tutorial::tutorialOn) << "the next battle would hold its waves for the guided steps";
  EXPECT_TRUE(Tutorial::dontPlayTutorial);
}

TEST_F(LobbyTutorialTest, BackClosesThePanelThenAsksBeforeLeaving) {
  Tutorial::dontPlayTutorial = true;
  StartLobby();
  ASSERT_TRUE(Press("ShopButton"));
  ASSERT_TRUE(Named("ShopPanel")->activeInHierarchy());
  ASSERT_TRUE(PressBackButton());
  Frames(1);
  EXPECT_FALSE(Named("ShopPanel")->activeInHierarchy());
  EXPECT_FALSE(Named("QuitQuestion")->activeInHierarchy());
  ASSERT_TRUE(PressBackButton());
  EXPECT_TRUE(Named("QuitQuestion")->activeInHierarchy());
  EXPECT_FALSE(ui::EventSystem::PressByName("ShopButton")) << "the question covers the lobby";
  ASSERT_TRUE(PressBackButton());  // back again: no
  EXPECT_FALSE(Named("QuitQuestion")->activeInHierarchy());
  EXPECT_FALSE(session().engine.quitRequested());
  ASSERT_TRUE(PressBackButton());
  ASSERT_TRUE(Press("QuitYesButton"));
  EXPECT_TRUE(session().engine.leaving());
  RunSeconds(LoadingScript::kFadeSeconds + 0.1);  // the music fades first
  EXPECT_TRUE(session().engine.quitRequested());
}

// A way through the lobby's steps, tap by tap.
struct HandPath {
  const char* name;
  std::vector<const char*> taps;
};

const HandPath kHandPaths[] = {
    {"Expected",
     {"PlayButton", "EquipmentButton", "EquipmentPurchaseButton", "ShopEntry0", "PurchaseButton",
      "ShopPanelCloseButton", "EquipButton", "EquipmentPanelCloseButton"}},
    // The equipment closed before its PURCHASE: the hand goes to SHOP.
    {"ClosedBeforePurchase",
     {"PlayButton", "EquipmentButton", "EquipmentPanelCloseButton", "ShopButton", "ShopEntry0", "PurchaseButton",
      "ShopPanelCloseButton", "EquipmentButton", "EquipButton", "EquipmentPanelCloseButton"}},
    // The equipment closed before EQUIP: the hand goes to EQUIPMENT.
    {"ClosedBeforeEquip",
     {"PlayButton", "EquipmentButton", "EquipmentPurchaseButton", "ShopEntry0", "PurchaseButton",
      "ShopPanelCloseButton", "EquipmentPanelCloseButton", "EquipmentButton", "EquipButton",
      "EquipmentPanelCloseButton"}},
    // EQUIP undone, the equipment left with none equipped, then EQUIP again.
    {"EquipThenUnequip",
     {"PlayButton", "EquipmentButton", "EquipmentPurchaseButton", "ShopEntry0", "PurchaseButton",
      "ShopPanelCloseButton", "EquipButton", "UnequipButton", "EquipmentPanelCloseButton", "EquipmentButton",
      "EquipButton", "EquipmentPanelCloseButton"}},
    // The shop closed before buying, from the home screen.
    {"ShopClosedBeforeBuying",
     {"PlayButton", "ShopButton", "ShopPanelCloseButton", "ShopButton", "ShopEntry0", "PurchaseButton",
      "ShopPanelCloseButton", "EquipmentButton", "EquipButton", "EquipmentPanelCloseButton"}},
};

class LobbyTutorialHand : public LobbyTutorialTest,
                          public ::testing::WithParamInterface<std::tuple<glm::ivec2, HandPath>> {
 protected:
  void TearDown() override {
    Camera::SetScreenSize({1280, 720});
    LobbyTutorialTest::TearDown();
  }
};

TEST_P(LobbyTutorialHand, EveryStepPointsAtAControlAFingerReachesWithNoPopupOverIt) {
  const auto& [screen, path] = GetParam();
  Camera::SetScreenSize(screen);
  StartLobby();
  const std::string size = std::to_string(screen.x) + "x" + std::to_string(screen.y);
  ExpectHandOnTarget(tutorial(), size + " step 1");
  for (const char* name : path.taps) {
    ASSERT_TRUE(Press(name)) << size << " " << path.name;
    RunSeconds(0.9);  // panels and popups settle
    ExpectHandOnTarget(tutorial(), size + " " + path.name + " after " + name);
  }
  EXPECT_EQ(tutorial().tutorialCount, 9);
  // PLAY, then the mode selection: the card, then START.
  for (const char* name : {"PlayButton", "Card0Button"}) {
    ASSERT_TRUE(Press(name)) << size << " " << path.name;
    RunSeconds(0.9);
    ExpectHandOnTarget(tutorial(), size + " " + path.name + " after " + name);
  }
  EXPECT_EQ(tutorial().pointerTarget()->name, "StartButton") << size;
}

INSTANTIATE_TEST_SUITE_P(SizesAndPaths, LobbyTutorialHand,
                         ::testing::Combine(::testing::Values(glm::ivec2(1280, 720), glm::ivec2(2400, 1080),
                                                              glm::ivec2(1024, 768), glm::ivec2(844, 390)),
                                            ::testing::ValuesIn(kHandPaths)),
                         [](const auto& info) {
                           const glm::ivec2 s = std::get<0>(info.param);
                           return std::to_string(s.x) + "x" + std::to_string(s.y) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(LobbyTutorialTest, AReturningPlayerHasNone) {
  WriteFile(NewPlayerRecord());
  // A profile with no record of the guided steps: from a game that had none.
  std::filesystem::remove(TutorialRecord::Path());
  Tutorial::dontPlayTutorial = false;
  popups.clear();
  StartLobby();
  EXPECT_FALSE(Tutorial::tutorialOn);
  EXPECT_FALSE(Named("TutorialPanel")->activeInHierarchy());
  EXPECT_TRUE(popups.empty());
}

}  // namespace
}  // namespace gh::test
