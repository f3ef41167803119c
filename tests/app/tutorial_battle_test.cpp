#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/BackButton.h"
#include "app/Tutorial.h"
#include "battle/GameManager.h"
#include "data/Turret.h"
#include "data/TutorialRecord.h"
#include "defenders/BuildSpot.h"
#include "defenders/TurretController.h"
#include "defenders/TurretSpawn.h"
#include "defenders/RopeMaker.h"
#include "battle/GoldManager.h"
#include "data/ModeDetails.h"
#include "shared/SceneChange.h"
#include "shared/TextPopup.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"
#include "tools/BattleRun.h"
#include "tutorial_hand.h"
#include "platform/camera.h"

namespace gh {
namespace {

BattleOptions FirstLevel() {
  BattleOptions o;
  o.level = "1-1";
  o.mainLevel = 1;
  o.subLevel = 1;
  o.seed = 3;
  return o;
}

// The first battle with the tutorial carried in from the lobby.
struct TutorialBattle {
  BattleRun run{FirstLevel()};
  Tutorial* tutorial = nullptr;
  GameManager* gm = nullptr;
  TutorialBattle() {
    Tutorial::tutorialOn = true;
    run.Run(0.01);
    gm = GameManager::instance.get();
    tutorial = Engine::Get().FindObjectOfType<Tutorial>();
  }
  ~TutorialBattle() { Tutorial::tutorialOn = false; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) run.session().host.Frame();
  }
  std::vector<std::string> Popups() const {
    std::vector<std::string> out;
    const nlohmann::json summary = run.Summary();
    for (auto& e : summary["events"])
      if (e["type"] == "popup") out.push_back(e["text"]);
    return out;
  }
  std::string LastPopup() const {
    auto p = Popups();
    return p.empty() ? "" : p.back();
  }
  bool PointerShown() const { return tutorial->pointer && tutorial->pointer->activeInHierarchy(); }
};

TEST(BattleTutorial, FirstStepPointsAtTheWaveStripAndHoldsTheActionsForSixSeconds) {
  TutorialBattle b;
  ASSERT_NE(b.tutorial, nullptr);
  ASSERT_NE(b.gm, nullptr);
  EXPECT_EQ(b.LastPopup(), "You can view the type of Monsters in the upcoming Wave from here");
  EXPECT_EQ(b.tutorial->tutorialCount, 2);
  EXPECT_TRUE(b.PointerShown());
  EXPECT_FALSE(b.gm->optionObj->interactable);
  b.Frames(5 * 60);
  EXPECT_EQ(b.tutorial->tutorialCount, 2);
  b.Frames(61);
  EXPECT_EQ(b.LastPopup(), "Click the button to bring up a List of possible ACTIONS");
  EXPECT_EQ(b.tutorial->tutorialCount, 3);
  EXPECT_TRUE(b.gm->optionObj->interactable);
  // The pointer sits to the right of the button that opens the actions.
  ASSERT_TRUE(b.tutorial->loadButton);
  const auto* at = b.tutorial->pointer->GetComponent<ui::RectTransform>();
  const auto* button = b.tutorial->loadButton->GetComponent<ui::RectTransform>();
  b.Frames(1);
  const ui::Rect hand = at->WorldRect(), to = button->WorldRect();
  EXPECT_GT(std::min(hand.min.x, hand.max.x), to.max.x) << "right of the button, clear of it";
  EXPECT_LT(std::min(hand.min.x, hand.max.x), to.max.x + 20);
  EXPECT_NEAR(at->WorldRect().center().y, button->WorldRect().center().y, 3.0f);  // kept on screen at the bottom edge
}

// A notice through the same popup (a screenshot's) takes the step's place;
// once it has gone the step's words come back, clear of its control.
TEST(BattleTutorial, TheStepsWordsComeBackAfterANoticeTookTheirPlace) {
  TutorialBattle b;
  b.Frames(6 * 60 + 1);
  const std::string step = "Click the button to bring up a List of possible ACTIONS";
  ASSERT_EQ(b.LastPopup(), step);
  TextPopup::Show("Screenshot saved: screenshot-1.png");
  b.Frames(60);
  EXPECT_EQ(b.LastPopup(), "Screenshot saved: screenshot-1.png");
  b.Frames(8 * 60);  // the notice's six seconds and its fade
  EXPECT_EQ(b.LastPopup(), step);
  ASSERT_NE(TextPopup::instance->popup.get(), nullptr);
  test::ExpectHandOnTarget(*b.tutorial, "the step after the notice");
  // The step's own popup timing out brings nothing back.
  const size_t shown = b.Popups().size();
  b.Frames(8 * 60);
  EXPECT_EQ(b.Popups().size(), shown);
}

TEST(BattleTutorial, ReportsOutOfTurnChangeNothingAndNoWaveComesUntilTheEnd) {
  TutorialBattle b;
  ASSERT_TRUE(TutorialRecord::SaveBattleToCome());  // as the lobby's last step left it
  b.Frames(6 * 60 + 1);
  ASSERT_TRUE(ui::EventSystem::PressByName("OptionsToggle"));  // the actions opened
  ASSERT_EQ(b.tutorial->tutorialCount, 4);
  EXPECT_FALSE(b.PointerShown());
  b.Frames(61);
  EXPECT_TRUE(b.PointerShown());  // after a second, at the rope button
  const size_t popups = b.Popups().size();
  // Turret set-up while the rope button is awaited: nothing moves on.
  ASSERT_TRUE(ui::EventSystem::PressByName("TurretSetupButton"));
  EXPECT_EQ(b.tutorial->tutorialCount, 4);
  EXPECT_EQ(b.Popups().size(), popups);
  ASSERT_TRUE(ui::EventSystem::PressByName("TurretSetupButton"));  // and out of placement mode again
  ASSERT_TRUE(ui::EventSystem::PressByName("RopeButton"));
  EXPECT_EQ(b.tutorial->tutorialCount, 5);
  EXPECT_EQ(b.LastPopup(), "Click on any Flat surface EXCEPT the Road and drag your finger to set the Contraption");
  for (int report : {5, 6, 7, 8}) b.tutorial->PlayGameTutorial(report);
  EXPECT_EQ(b.tutorial->tutorialCount, 9);
  EXPECT_TRUE(Tutorial::tutorialOn);
  b.Frames(60 * 20);
  const nlohmann::json summary = b.run.Summary();
  for (auto& e : summary["events"]) ASSERT_NE(e["type"], "spawn") << "a wave came during the tutorial";
  EXPECT_EQ(TutorialRecord::Load().stage, TutorialRecord::Stage::Battle) << "done before the steps end";
  // A second upgrade option at V9 ends it without a confirmation.
  b.tutorial->PlayGameTutorial(9);
  b.tutorial->PlayGameTutorial(9);
  EXPECT_FALSE(Tutorial::tutorialOn);
  EXPECT_EQ(TutorialRecord::Load().stage, TutorialRecord::Stage::None) << "the steps' end not recorded";
  EXPECT_EQ(b.tutorial->tutorialCount, 1);
  EXPECT_EQ(b.LastPopup(),
            "Thats it, defeat the waves of Monsters, earn COINS & obtain CASH for SPECIAL UPGRADES later!");
}

// A player at work on a step (here in placement mode) outlasts the idle
// limit, but not the overall one: the waves come in the end.
TEST(BattleTutorial, ABusyPlayerKeepsTheStepsButNotForEver) {
  TutorialBattle b;
  b.Frames(6 * 60 + 1);
  ASSERT_TRUE(ui::EventSystem::PressByName("OptionsToggle"));
  ASSERT_TRUE(ui::EventSystem::PressByName("TurretSetupButton"));
  ASSERT_TRUE(b.gm->turretSpawn->turretSpawnClicked);
  b.Frames(60 * static_cast<int>(b.tutorial->stepPatience * 2));
  EXPECT_TRUE(Tutorial::tutorialOn) << "given up on a player in placement mode";
  EXPECT_EQ(b.tutorial->tutorialCount, 4);
  b.Frames(60 * static_cast<int>(b.tutorial->busyPatience));
  EXPECT_FALSE(Tutorial::tutorialOn) << "placement mode left on holds the waves for ever";
}

// Ropes that would leave too few coins for the first turret are refused while
// the guided steps run, and the steps move on to the turret.
TEST(BattleTutorial, RopesKeepTheFirstTurretsCoins) {
  TutorialBattle b;
  b.Frames(6 * 60 + 1);
  ASSERT_TRUE(ui::EventSystem::PressByName("OptionsToggle"));
  b.Frames(61);
  GoldManager* gold = GoldManager::instance.get();
  TurretSpawn* spawn = b.gm->turretSpawn;
  ASSERT_TRUE(gold && spawn && !spawn->turrets.empty());
  const int turret = spawn->turrets[0]->COST();
  RopeMaker* rope = spawn->ropeMaker;
  ASSERT_NE(rope, nullptr);
  struct Case {
    int coins;
    bool laid;
  };
  for (Case c : {Case{RopeMaker::kRopeCost + turret - 1, false}, Case{RopeMaker::kRopeCost + turret, true}}) {
    gold->GoldCount = c.coins;
    rope->StartRope();
    rope->RopeFirstPoint(glm::vec3(10, 0, -10));
    EXPECT_EQ(gold->GoldCount, c.laid ? turret : c.coins) << c.coins;
    if (!c.laid) {
      EXPECT_EQ(b.LastPopup(), "Keep your coins for a TURRET first");
      b.Frames(2);
      EXPECT_EQ(b.tutorial->tutorialCount, 6) << "on to the turret";
    }
  }
}

TEST(BattleTutorial, BothOperationsAreInertWithTheTutorialOff) {
  BattleRun run(FirstLevel());
  run.Run(0.01);
  auto* tutorial = Engine::Get().FindObjectOfType<Tutorial>();
  ASSERT_NE(tutorial, nullptr);
  for (int v = 0; v <= 11; ++v) {
    tutorial->PlayGameTutorial(v);
    tutorial->PlayTutorial(v);
  }
  EXPECT_EQ(tutorial->tutorialCount, 1);
  const nlohmann::json summary = run.Summary();
  for (auto& e : summary["events"]) EXPECT_NE(e["type"], "popup");
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

// Leaving the first battle before its tutorial ends switches the tutorial off:
// the next battle plays normally.
TEST(BattleTutorial, LeavingTheBattleEndsItAndTheNextBattlePlaysNormally) {
  {
    TutorialBattle b;
    ASSERT_EQ(b.tutorial->tutorialCount, 2);
    // Out to an empty scene (the lobby would start its own tutorial without a profile).
    b.run.session().engine.RegisterScene(9, "Empty", [](Scene&) {});
    b.run.session().engine.LoadScene(9);
    b.Frames(2);
    EXPECT_FALSE(Tutorial::tutorialOn);
  }
  BattleRun next(FirstLevel());
  next.Run(10.6);
  const nlohmann::json summary = next.Summary();
  int spawns = 0;
  for (auto& e : summary["events"]) {
    EXPECT_NE(e["type"], "tutorial");
    spawns += e["type"] == "spawn";
  }
  EXPECT_EQ(spawns, 1);
}

// A new player who chose the hardest difficulty learns on a battle the taught
// turret and rope can hold; once the guided battle is left, the card's own
// difficulty is back for the restart.
TEST(BattleTutorial, TheGuidedBattlePlaysAtTheLowestDifficultyAndARestartAtTheCards) {
  BattleOptions hard = FirstLevel();
  hard.difficulty = 2;
  BattleRun run(hard);
  run.Run(0.01);
  GameManager* gm = GameManager::instance.get();
  ASSERT_NE(gm, nullptr);
  const int hardWaves = gm->waveCount, hardStrength = gm->monsterDifficultyMul;
  // The same level again, now carrying the guided steps in from a lobby
  // (an empty scene: a lobby would start its own steps without a profile).
  run.session().engine.RegisterScene(9, "Empty", [](Scene&) {});
  run.session().engine.LoadScene(9);
  Tutorial::tutorialOn = true;
  run.session().engine.LoadScene(kBattleScene);
  run.Run(0.01);
  gm = GameManager::instance.get();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(ModeDetails::difficultySelected, 0);
  EXPECT_EQ(2 * gm->waveCount, hardWaves) << "the hardest difficulty plays every wave twice";
  EXPECT_LT(gm->monsterDifficultyMul, hardStrength);
  gm->RestartLevel();
  for (int i = 0; i < 60 * 30 && GameManager::instance.get() == gm; ++i) run.session().host.Frame();
  run.Run(0.01);
  ASSERT_NE(GameManager::instance.get(), gm) << "no restart";
  gm = GameManager::instance.get();
  ASSERT_NE(gm, nullptr);
  EXPECT_FALSE(Tutorial::tutorialOn);
  EXPECT_EQ(ModeDetails::difficultySelected, 2) << "the restart plays at the card's difficulty";
  EXPECT_EQ(gm->waveCount, hardWaves);
  EXPECT_EQ(gm->monsterDifficultyMul, hardStrength);
}

// A finger on a widget's centre; refused where anything else takes the touch there.
void Tap(TutorialBattle& b, const std::string& name) {
  glm::vec2 at;
  std::string why;
  ASSERT_TRUE(ui::EventSystem::Reachable(name, &at, &why)) << why;
  Input::FingerDown(0, at);
  Input::FingerUp(0, at);
  b.Frames(2);
}

// One instruction on screen at a time: a mode the step does not ask for puts
// the step's words aside for the mode's own hint, and leaving it brings them
// back; in the mode the step asks for, its words are the instruction.
TEST(BattleTutorial, OneInstructionAtATime) {
  TutorialBattle b;
  GameObject* canvas = Engine::Get().FindWithTag("Canvas");
  ASSERT_NE(canvas, nullptr);
  Transform* hintAt = canvas->transform.Find("ModeHint");
  ASSERT_NE(hintAt, nullptr);
  GameObject* hint = hintAt->gameObject;
  auto words = [&] { return TextPopup::Showing(TextPopup::instance->popup.get()); };
  b.Frames(6 * 60 + 1);
  Tap(b, "OptionsToggle");
  b.Frames(70);
  ASSERT_EQ(b.tutorial->tutorialCount, 4);
  ASSERT_TRUE(words());
  Tap(b, "TurretSetupButton");  // out of turn: the rope is awaited
  EXPECT_FALSE(words()) << "the rope step's words beside the turret's hint";
  EXPECT_TRUE(hint->activeInHierarchy());
  ASSERT_TRUE(PressBackButton());  // and out of placement again
  b.Frames(2);
  ASSERT_FALSE(b.gm->turretSpawn->turretSpawnClicked);
  EXPECT_TRUE(words());
  EXPECT_EQ(b.LastPopup(), "The first two are the PAUSE & PLAY buttons, lets focus on the third one, its a ROPE TRAP");
  EXPECT_FALSE(hint->activeInHierarchy());
  Tap(b, "RopeButton");  // the mode the step asks for
  ASSERT_EQ(b.tutorial->tutorialCount, 5);
  EXPECT_TRUE(words());
  EXPECT_FALSE(hint->activeInHierarchy()) << "the rope's hint beside the step's words";
  b.Frames(60 * 8);  // the words go by themselves: the hint is what is left
  EXPECT_FALSE(words());
  EXPECT_TRUE(hint->activeInHierarchy());
}

// A finger on the ground point (x, 0, z).
void TapGround(TutorialBattle& b, glm::vec2 xz) {
  const glm::vec3 s = Camera::main()->WorldToScreenPoint({xz.x, 0, xz.y});
  Input::FingerDown(0, {s.x, s.y});
  Input::FingerUp(0, {s.x, s.y});
  b.Frames(2);
}

// The shown buttons of a turret menu as one block: the whole ring.
ui::Rect ButtonsOf(GameObject* menu) {
  ui::Rect all{glm::vec2(1e9f), glm::vec2(-1e9f)};
  for (Transform* t : menu->transform.children())
    if (t->gameObject->activeSelf() && t->gameObject->GetComponent<ui::Button>()) {
      const ui::Rect r = test::Ordered(t->gameObject->GetComponent<ui::RectTransform>()->WorldRect());
      all = {glm::min(all.min, r.min), glm::max(all.max, r.max)};
    }
  return all;
}

void ExpectPopupClearOf(const ui::Rect& r, const std::string& what, const std::string& where) {
  auto popup = test::PopupRect();
  ASSERT_TRUE(popup) << where << ": no popup";
  EXPECT_FALSE(test::Overlaps(*popup, r))
      << where << ": the popup covers " << what << " (" << r.min.x << "," << r.min.y << " to " << r.max.x << ","
      << r.max.y << "; the popup " << popup->min.x << "," << popup->min.y << " to " << popup->max.x << ","
      << popup->max.y << ")";
}

// From V5: a turret set up on the ground at `spot`, tapped, an option chosen
// and confirmed, all with a finger. At each step the popup leaves in sight what
// the step asks for: the ring, the turret just placed, the turret's four
// buttons and its info line.
void PlayTurretSteps(TutorialBattle& b, glm::vec2 spot, const std::string& where) {
  TurretSpawn* spawn = b.gm->turretSpawn;
  ASSERT_EQ(b.tutorial->tutorialCount, 6) << where;
  Tap(b, "TurretSetupButton");
  TapGround(b, spot);
  ASSERT_TRUE(spawn->turretSelectUI->activeInHierarchy()) << where << ": no ring";
  ExpectPopupClearOf(ButtonsOf(spawn->turretSelectUI), "the ring", where + " V6");
  Tap(b, "RingButton0");
  ASSERT_EQ(b.tutorial->tutorialCount, 8) << where << ": no turret placed";
  const glm::vec3 s = Camera::main()->WorldToScreenPoint(spawn->turretControllers.back()->transform().position());
  const glm::vec2 turret = ui::EventSystem::ScreenToCanvas({s.x, s.y});
  ExpectPopupClearOf({turret - 40.0f, turret + 40.0f}, "the turret", where + " V7");
  TapGround(b, spot);
  ASSERT_EQ(b.tutorial->tutorialCount, 9) << where << ": the turret's panel did not open";
  GameObject* panel = spawn->turretStatsUI;
  GameObject* info = spawn->statsSummary->gameObject->transform.parent()->gameObject;
  const ui::Rect infoLine = test::Ordered(info->GetComponent<ui::RectTransform>()->WorldRect());
  ExpectPopupClearOf(ButtonsOf(panel), "the turret's buttons", where + " V8");
  ExpectPopupClearOf(infoLine, "the info line", where + " V8");
  Tap(b, "OptionDamage");
  ASSERT_EQ(b.tutorial->tutorialCount, 10) << where;
  ExpectPopupClearOf(ButtonsOf(panel), "the turret's buttons", where + " V9");
  ExpectPopupClearOf(infoLine, "the info line", where + " V9");
  Tap(b, "ConfirmDamage");
  EXPECT_FALSE(Tutorial::tutorialOn) << where;
  ASSERT_TRUE(panel->activeInHierarchy()) << where << ": the panel stays open after a level-up";
  ExpectPopupClearOf(ButtonsOf(panel), "the turret's buttons", where + " End");
}

// The step asking for a tap on open ground shows its words over the field; a
// finger on open ground beneath them is the tap the step asks for.
TEST(BattleTutorial, OpenGroundUnderTheStepsWordsTakesTheTap) {
  for (glm::ivec2 size : {glm::ivec2(844, 390), glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
    const std::string where = std::to_string(size.x) + "x" + std::to_string(size.y);
    Camera::SetScreenSize(size);
    TutorialBattle b;
    Camera::SetScreenSize(size);
    b.Frames(6 * 60 + 2);
    Tap(b, "OptionsToggle");
    b.Frames(70);
    Tap(b, "RopeButton");
    b.tutorial->PlayGameTutorial(5);  // the rope finished
    b.Frames(70);
    Tap(b, "TurretSetupButton");
    b.Frames(40);  // the words spring up
    ASSERT_EQ(b.tutorial->tutorialCount, 7) << where;
    auto popup = test::PopupRect();
    ASSERT_TRUE(popup) << where;
    // Open ground somewhere under the words.
    std::optional<glm::vec2> finger;
    for (float y = popup->min.y + 10; y < popup->max.y && !finger; y += 20)
      for (float x = popup->min.x + 10; x < popup->max.x && !finger; x += 20) {
        const glm::vec2 screen = ui::EventSystem::CanvasToScreen({x, y});
        RaycastHit hit;
        glm::vec3 spot;
        if (Physics::RaycastFromScreen(screen, &hit) && hit.gameObject()->layer == LayerMask::Ground &&
            buildspot::SpotForTap(hit.point, hit.gameObject(), b.gm->turretSpawn, &spot))
          finger = screen;
      }
    ASSERT_TRUE(finger) << where << ": no open ground under the words to try";
    Input::FingerDown(0, *finger);
    Input::FingerUp(0, *finger);
    b.Frames(2);
    EXPECT_TRUE(b.gm->turretSpawn->turretSelectUI->activeInHierarchy()) << where << ": the words took the tap";
  }
  Camera::SetScreenSize({1280, 720});
}

class BattleTutorialHand : public ::testing::TestWithParam<glm::ivec2> {
 protected:
  void TearDown() override { Camera::SetScreenSize({1280, 720}); }
};

TEST_P(BattleTutorialHand, EveryStepWithAControlPointsAtItWithNoPopupOverIt) {
  Camera::SetScreenSize(GetParam());
  TutorialBattle b;
  Camera::SetScreenSize(GetParam());
  const std::string size = std::to_string(GetParam().x) + "x" + std::to_string(GetParam().y);
  b.Frames(60);  // the wave strip slides down into view
  test::ExpectHandOnTarget(*b.tutorial, size + " V1");
  b.Frames(5 * 60 + 2);
  ASSERT_EQ(b.tutorial->tutorialCount, 3);
  test::ExpectHandOnTarget(*b.tutorial, size + " V2");
  ASSERT_TRUE(ui::EventSystem::PressByName("OptionsToggle"));
  b.Frames(70);
  ASSERT_EQ(b.tutorial->tutorialCount, 4);
  test::ExpectHandOnTarget(*b.tutorial, size + " V3");
  ASSERT_TRUE(ui::EventSystem::PressByName("RopeButton"));
  b.Frames(2);
  EXPECT_FALSE(b.PointerShown()) << "the rope is laid on the field";
  b.tutorial->PlayGameTutorial(5);  // the rope finished
  b.Frames(70);
  ASSERT_EQ(b.tutorial->tutorialCount, 6);
  test::ExpectHandOnTarget(*b.tutorial, size + " V5");
  PlayTurretSteps(b, {10, -10}, size);
}

// However high, low or far to a side the turret stands.
TEST_P(BattleTutorialHand, TheTurretStepsPopupsKeepOffTheTurretWhereverItStands) {
  for (glm::vec2 spot : {glm::vec2(-10, 30), glm::vec2(-25, -28), glm::vec2(25, -25), glm::vec2(-32, 10)}) {
    Camera::SetScreenSize(GetParam());
    TutorialBattle b;
    Camera::SetScreenSize(GetParam());
    b.Frames(6 * 60 + 2);
    Tap(b, "OptionsToggle");
    b.Frames(70);
    Tap(b, "RopeButton");
    b.tutorial->PlayGameTutorial(5);  // the rope finished
    b.Frames(70);
    PlayTurretSteps(b, spot,
                    std::to_string(GetParam().x) + "x" + std::to_string(GetParam().y) + " at " +
                        std::to_string(int(spot.x)) + "," + std::to_string(int(spot.y)));
  }
}

// The first step's hand beside the icon of the wave to come (the one showing
// its monster), not at the strip's empty end, at every shape from 4:3 to 21:9.
TEST(BattleTutorialHandAtTheWave, PointsAtTheNextWavesIconAtEveryShape) {
  for (glm::ivec2 size : {glm::ivec2(1024, 768), glm::ivec2(1280, 720), glm::ivec2(2400, 1080), glm::ivec2(2520, 1080),
                          glm::ivec2(844, 390)}) {
    const std::string where = std::to_string(size.x) + "x" + std::to_string(size.y) + " V1";
    Camera::SetScreenSize(size);
    TutorialBattle b;
    Camera::SetScreenSize(size);
    b.Frames(60);  // the wave strip slides down into view
    ASSERT_FALSE(b.gm->waveIcons.empty());
    GameObject* next = b.gm->waveIcons[b.gm->currentWave];
    EXPECT_EQ(b.tutorial->pointerTarget(), next) << where << ": the hand is at "
                                                 << (b.tutorial->pointerTarget() ? b.tutorial->pointerTarget()->name
                                                                                 : std::string("nothing"));
    test::ExpectHandOnTarget(*b.tutorial, where);
  }
  Camera::SetScreenSize({1280, 720});
}

INSTANTIATE_TEST_SUITE_P(Sizes, BattleTutorialHand,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(2400, 1080), glm::ivec2(1024, 768),
                                           glm::ivec2(844, 390)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
}  // namespace gh
