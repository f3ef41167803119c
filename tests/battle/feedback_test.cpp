// What the player sees answer battle events, in the real battle scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "../defenders/turret_fixture.h"
#include "battle/BattleFeedback.h"
#include "battle/BattleLedger.h"
#include "battle/GameManager.h"
#include "battle/GoldManager.h"
#include "battle/Tower.h"
#include "data/PlayerSettings.h"
#include "monsters/MonsterController.h"
#include "platform/camera.h"
#include "platform/mesh.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "tools/Session.h"

namespace gh {
namespace {

// Each test calls Start first, which builds the session and fills gm and fb. Both are plain
// pointers to objects of the running battle, so they must not be used once TearDown has reset the
// session.
class Feedback : public ::testing::Test {
 protected:
  void Start(int mainLevel = 1, int subLevel = 1) {
    ResetProcessState();
    session = std::make_unique<Session>(5);
    session->StartBattle(0, 0, mainLevel, subLevel);
    ASSERT_TRUE(testing::RunUntilSetUp(*session));
    gm = GameManager::instance.get();
    fb = BattleFeedback::instance.get();
    ASSERT_NE(fb, nullptr);
  }
  // The setting is static and outlives the session, so it is switched back on here for the tests
  // that turned it off. The session goes before the process state is reset.
  void TearDown() override {
    PlayerSettings::damageNumbers = true;
    session.reset();
    ResetProcessState();
  }
  // Creates a monster of the first kind due in the wave, runs one frame, then returns the last
  // controller found, or null if there is none. Callers assert on the result before using it.
  MonsterController* Spawn() {
    gm->CreateMonster(gm->monsterToSpawn[0]);
    session->host.Frame();
    auto all = Engine::Get().FindObjectsOfType<MonsterController>();
    return all.empty() ? nullptr : all.back();
  }
  // The condition never holds, so the run lasts the whole time asked for.
  void Run(float seconds) {
    session->host.RunFor(seconds, [] { return false; });
  }
  std::unique_ptr<Session> session;
  GameManager* gm = nullptr;
  BattleFeedback* fb = nullptr;
};

TEST_F(Feedback, HitsTogetherShowOneNumberAndFlashTheBodyThenFade) {
  Start();
  MonsterController* m = Spawn();
  ASSERT_NE(m, nullptr);
  // The tints are stored before the first hit, both to see the flash brighten them and to check at
  // the end that each is restored exactly.
  std::map<MeshRenderer*, glm::vec4> before;
  for (MeshRenderer* r : m->gameObject->GetComponentsInChildren<MeshRenderer>()) before[r] = r->tint;
  m->DamageCheck(4);
  m->DamageCheck(3);
  // Two hits with no frame between them, 4 and 3, must merge into a single "7".
  EXPECT_EQ(fb->NumberOver(*m), "7");
  EXPECT_EQ(fb->numbersShown(), 1);
  EXPECT_TRUE(fb->flashing(*m));
  int brighter = 0;
  // The comparison adds 1 for each renderer whose red rose; one is enough.
  for (auto& [r, tint] : before) brighter += r->tint.r > tint.r;
  EXPECT_GT(brighter, 0);
  // The number is on screen, over the monster.
  session->host.Frame();
  const ui::Label* shown = nullptr;
  // The pool also holds idle labels, so the active one is the number on screen.
  for (ui::Label* l : fb->numberPool)
    if (l->gameObject->activeSelf()) shown = l;
  ASSERT_NE(shown, nullptr);
  const ui::Rect r = shown->gameObject->GetComponent<ui::RectTransform>()->WorldRect();
  const glm::vec2 c = (r.min + r.max) * 0.5f, size = ui::CanvasSize();
  EXPECT_GT(c.x, 0);
  EXPECT_LT(c.x, size.x);
  EXPECT_GT(c.y, 0);
  EXPECT_LT(c.y, size.y);

  Run(1.2f);
  EXPECT_EQ(fb->numbersShown(), 0);
  EXPECT_FALSE(fb->flashing(*m));
  for (auto& [r, tint] : before) EXPECT_EQ(r->tint, tint) << r->gameObject->name;
}

TEST_F(Feedback, DamageNumbersSettingOffShowsNoneButStillFlashes) {
  Start();
  // Set after Start, which resets the process state before it builds the session.
  PlayerSettings::damageNumbers = false;
  MonsterController* m = Spawn();
  ASSERT_NE(m, nullptr);
  m->DamageCheck(5);
  EXPECT_EQ(fb->numbersShown(), 0);
  EXPECT_TRUE(fb->flashing(*m));
}

TEST_F(Feedback, ThePauseMenusToggleTurnsTheNumbersOffAndTheSettingsFileKeepsIt) {
  Start();
  ASSERT_TRUE(ui::EventSystem::PressByName("PauseMenuButton"));
  ASSERT_TRUE(ui::EventSystem::PressByName("OptionsButton"));
  session->host.RunFor(1, [] { return false; });  // the panel folds out in real time
  std::string why;
  ASSERT_TRUE(ui::EventSystem::PressByName("DamageNumbersToggle", &why)) << why;
  EXPECT_FALSE(PlayerSettings::damageNumbers);
  session->host.Frame();
  const GameObject* toggle = Engine::Get().FindByName("DamageNumbersToggle");
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->Find("Text")->GetComponent<ui::Label>()->text, "Damage numbers: Off");
  ASSERT_TRUE(ui::EventSystem::PressByName("ResumeButton"));
  MonsterController* m = Spawn();
  ASSERT_NE(m, nullptr);
  m->DamageCheck(5);
  EXPECT_EQ(fb->numbersShown(), 0);
  // Saving comes before Forget and Load, so that the value checked afterwards is the one read back
  // rather than the one the toggle left.
  ASSERT_TRUE(PlayerSettings::Save());
  PlayerSettings::Forget();
  PlayerSettings::Load();
  EXPECT_FALSE(PlayerSettings::damageNumbers) << "kept with the volumes";
  std::filesystem::remove(PlayerSettings::Path());  // the next test starts as a new player
}

TEST_F(Feedback, AKillSendsItsCoinsToTheCounterWhichPulses) {
  Start();
  MonsterController* m = Spawn();
  ASSERT_NE(m, nullptr);
  // The reward is read before the kill, while the monster is certainly still there.
  const int coins = m->goldDrop;
  ASSERT_GT(coins, 0);
  // Twice the full hit points kills whatever health is left.
  m->DamageCheck(m->hitPoints * 2);
  ASSERT_EQ(fb->coinsFlying(), 1);
  const ui::Label* coin = nullptr;
  for (ui::Label* l : fb->coinPool)
    if (l->gameObject->activeSelf()) coin = l;
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->text, "<b>+" + std::to_string(coins) + "</b>");
  ASSERT_NE(fb->coinCounter, nullptr);
  const ui::Rect target = fb->coinCounter->WorldRect();
  const glm::vec2 goal = (target.min + target.max) * 0.5f;
  auto at = [&] { return coin->gameObject->GetComponent<ui::RectTransform>()->anchoredPosition; };
  const float startDistance = glm::distance(at(), goal);
  float lastDistance = startDistance;
  bool pulsed = false;
  // Stops at the first frame in which the counter has grown by more than a hundredth, or after 90
  // frames.
  for (int i = 0; i < 90 && !pulsed; ++i) {
    session->host.Frame();
    // The distance is taken only while the coin is active, so lastDistance keeps the last place
    // where it was visible.
    if (coin->gameObject->activeSelf()) lastDistance = glm::distance(at(), goal);
    pulsed = fb->coinCounter->gameObject->transform.localScale.x > 1.01f;
  }
  EXPECT_TRUE(pulsed);
  EXPECT_EQ(fb->coinsFlying(), 0);
  // The coin must have covered over four fifths of the way: from 500 units off, it has to get
  // within 100.
  EXPECT_LT(lastDistance, startDistance * 0.2f);
  Run(1);
  EXPECT_FLOAT_EQ(fb->coinCounter->gameObject->transform.localScale.x, 1);
}

TEST_F(Feedback, AStruckTowerShakesTheCameraShowsTheEdgeAndWarnsOnceBelowAThird) {
  Start();
  Tower* tower = gm->tower.get();
  ASSERT_NE(tower, nullptr);
  Camera* cam = Camera::main();
  const glm::vec3 rest = cam->transform().position();
  tower->DamageCheck(10);
  EXPECT_GT(fb->shakeLeft(), 0);
  bool moved = false;
  float edge = 0;
  for (int i = 0; i < 10; ++i) {
    session->host.Frame();
    // The shaking camera may pass close to its rest position in some frames, so one clear offset
    // among the ten is enough. The edge's alpha is likewise kept as a peak.
    moved |= glm::distance(cam->transform().position(), rest) > 0.01f;
    edge = std::max(edge, fb->hurtEdge->alpha);
  }
  EXPECT_TRUE(moved);
  EXPECT_GT(edge, 0.5f);
  EXPECT_TRUE(fb->towerHealthText->gameObject->activeSelf());
  // The label must contain what is left after the hit of 10: with 100 hit points it has to show
  // 90.
  EXPECT_NE(fb->towerHealthText->text.find(std::to_string(static_cast<int>(tower->hitPoints) - 10)), std::string::npos);
  Run(1);
  EXPECT_EQ(cam->transform().position(), rest);  // the shake leaves the camera where it was
  EXPECT_LT(fb->hurtEdge->alpha, 0.01f);
  EXPECT_FALSE(fb->warned());

  // Leaves exactly a quarter of the full health: with 100 hit points and 90 left, the hit is 65
  // and 25 remain, which is below a third.
  tower->DamageCheck(tower->currentHP - tower->hitPoints * 0.25f);
  EXPECT_TRUE(fb->warned());
  Run(1);
  EXPECT_GT(fb->hurtEdge->alpha, 0.05f);  // a glow stays while the tower is low
}

TEST_F(Feedback, EveryWaveHasItsBannerAndTheLastClearedOneToo) {
  Start(1, 4);  // several waves
  std::vector<std::string> seen;
  const int waves = gm->waveCount;
  ASSERT_GE(waves, 2);
  for (int i = 0; i < 60 * 400 && !gm->levelEnding(); ++i) {
    session->host.Frame();
    // Killing each living monster every frame clears the waves quickly without any turrets.
    for (MonsterController* m : Engine::Get().FindObjectsOfType<MonsterController>())
      if (!m->dead) m->DamageCheck(m->hitPoints);
    // A banner stays up for many frames, so its text is recorded only when it differs from the
    // last one recorded.
    if (fb->waveBanner->gameObject->activeSelf() && (seen.empty() || seen.back() != fb->waveBannerText->text))
      seen.push_back(fb->waveBannerText->text);
  }
  // With three waves this is "Wave 1 of 3" to "Wave 3 of 3" and then the closing text; order and
  // count must both match.
  std::vector<std::string> expected;
  for (int w = 1; w <= waves; ++w) expected.push_back("Wave " + std::to_string(w) + " of " + std::to_string(waves));
  expected.push_back("Last wave cleared!");
  EXPECT_EQ(seen, expected);
}

TEST_F(Feedback, TheLedgerAddsUpToTheBattlesDamageAndKills) {
  Start(1, 2);
  auto spots = testing::BuildSpots();
  ASSERT_GE(spots.size(), 2u);
  // The gold is given before the turrets are placed, so that both can be paid for.
  GoldManager::instance->UpdateGoldCount(5000);
  ASSERT_NE(testing::Place(0, spots[0]), nullptr);
  ASSERT_NE(testing::Place(0, spots[1]), nullptr);
  // Every monster seen and its hit points (weak refs: a new monster may reuse a freed address).
  std::vector<std::pair<Ref<MonsterController>, float>> hp;
  for (int i = 0; i < 60 * 600 && !gm->levelEnding(); ++i) {
    session->host.Frame();
    for (MonsterController* m : Engine::Get().FindObjectsOfType<MonsterController>()) {
      auto it = std::find_if(hp.begin(), hp.end(), [m](auto& e) { return e.first.get() == m; });
      if (it == hp.end()) it = hp.insert(hp.end(), {Ref<MonsterController>(m), 0.0f});
      it->second = std::max(it->second, m->hitPoints);  // set at its first frame
    }
  }
  ASSERT_TRUE(gm->levelEnding());
  ASSERT_GT(gm->towerCurrentHP(), 0) << "the turrets should win this level";
  // The sum of the highest hit points seen on each monster is the damage needed to kill them all,
  // and the ledger must agree within one percent.
  double total = 0;
  for (auto& [m, h] : hp) total += h;
  EXPECT_NEAR(BattleLedger::TotalDamage(), total, 0.01 * total);
  EXPECT_EQ(BattleLedger::TotalKills(), static_cast<int>(hp.size()));
  // Both turrets took part, and the table knows what they cost.
  ASSERT_EQ(BattleLedger::rows.size(), static_cast<size_t>(BattleLedger::kFirstTurret + 2));
  EXPECT_GT(
      BattleLedger::rows[BattleLedger::kFirstTurret].damage + BattleLedger::rows[BattleLedger::kFirstTurret + 1].damage,
      0);
  EXPECT_EQ(BattleLedger::rows[BattleLedger::kOther].damage, 0);
  EXPECT_GT(BattleLedger::spentTurrets, 0);

  // The end screen's table shows the same sums, column by column.
  session->host.RunFor(8, [this] { return gm->endScreen->alpha >= 1; });
  // Reads the numbers of a table column, one per line, skipping the first line as a heading:
  // "Kills\n3\n5" gives 3 and 5. Each later line must begin with a number, because stod throws on
  // anything else, even an empty line.
  auto column = [](const std::string& text) {
    std::vector<double> v;
    size_t at = text.find('\n');
    while (at != std::string::npos) {
      const size_t next = text.find('\n', at + 1);
      v.push_back(std::stod(text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1)));
      at = next;
    }
    return v;
  };
  ASSERT_NE(gm->tableKills, nullptr);
  double kills = 0, damage = 0;
  for (double k : column(gm->tableKills->text)) kills += k;
  const std::vector<double> dmg = column(gm->tableDamage->text);
  for (double d : dmg) damage += d;
  EXPECT_EQ(kills, hp.size());
  // Allows half a point per row for figures rounded to whole numbers, plus one percent of the
  // total: four rows and 1000 damage give a margin of 12.
  EXPECT_NEAR(damage, total, 0.5 * dmg.size() + 0.01 * total);
  EXPECT_NE(gm->tableSpent->text.find("turrets " + std::to_string(BattleLedger::spentTurrets)), std::string::npos);
  // Nothing of the field's feedback draws over the result.
  const Transform* blur = gm->blur->gameObject->transform.parent()->Find("Blur");
  ASSERT_NE(blur, nullptr);
  // A lower sibling index is drawn earlier, so both objects must come before the dimmer to lie
  // beneath it.
  for (const char* name : {"RefusalCross", "Feedback"}) {
    const Transform* o = blur->parent()->Find(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_LT(o->GetSiblingIndex(), blur->GetSiblingIndex()) << name;
  }
}

}  // namespace
}  // namespace gh
