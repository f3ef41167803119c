/*
 * Checks how a monster's stats are scaled for a battle, and how monsters and the tower behave
 * frame by frame without a display. The scaling tests fill the static mode selection and
 * difficulty tables, then read ScaledStats or WaveShare directly, with no engine running. The
 * others build an Arena, spawn a monster from its definition and step the headless host at 60
 * frames per game second, so durations are written as frame counts. Selection, tables and the
 * timeline sink are shared by the whole process, which is why tests reset them.
 */
#include <gtest/gtest.h>

#include "tools/Session.h"
#include "battle/DifficultyCurve.h"
#include "battle/GameManager.h"
#include "battle/GoldManager.h"
#include "data/Monster.h"
#include "shared/Timeline.h"
#include "battle/Tower.h"
#include "data/ModeDetails.h"
#include "monsters/MonsterController.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/navmesh_agent.h"
#include "platform/physics.h"

namespace gh {
namespace {

struct ScaleCase {
  int difficulty, card;
  float hp;
  int gold;
  float expectedHp;
  int expectedGold;
};

class MonsterScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(MonsterScaling, CardAndDifficultyThenBalanceFactors) {
  ScaleCase c = GetParam();
  ResetProcessState();
  ModeDetails::difficultySelected = c.difficulty;
  ModeDetails::currentCardOpen = c.card;
  Monster def;
  def.HitPoints(c.hp);
  def.GoldDrop(c.gold);
  def.Speed(4);
  MonsterController::Stats s = MonsterController::ScaledStats(def);
  EXPECT_FLOAT_EQ(s.hitPoints, c.expectedHp);
  EXPECT_EQ(s.goldDrop, c.expectedGold);
  // Difficulty and card add up to one factor instead of multiplying: difficulty 2 with card 2
  // gives 1 + 1 + 0.5 = 2.5. Speed takes that factor alone, while hit points also take 3.75, so
  // 100 becomes 937.5.
  float x = 1 + 0.5f * c.difficulty + 0.25f * c.card;
  EXPECT_FLOAT_EQ(s.speed, 4 * x);
  ResetProcessState();
}

// Gold is rounded twice, after the selection factor and again after the 7.5, with halves going to
// the even number. One coin on card 1 is 1.25, rounded to 1, then 7.5, rounded to 8; a single
// rounding of 9.375 would give 9.
INSTANTIATE_TEST_SUITE_P(Table, MonsterScaling,
                         ::testing::Values(ScaleCase{0, 0, 100, 2, 375, 15}, ScaleCase{2, 2, 100, 2, 937.5f, 38},
                                           ScaleCase{0, 1, 100, 1, 468.75f, 8}, ScaleCase{1, 0, 100, 3, 562.5f, 30}));

// The difficulty curve multiplies hit points and damage by the main level's
// column of the difficulty's row; levels past the last column keep it.
TEST(MonsterScalingCurve, TheMainLevelsColumnOfTheDifficultysRow) {
  ResetProcessState();
  // Rows are indexed by difficulty and columns by main level minus one, so level 3 reads the third
  // entry and level 9 stays on the fifth. Only row 1 is filled here; the difficulty 0 case expects
  // the factor 1 that the reset leaves in row 0.
  DifficultyCurve::monsterHealth[1] = {1, 1.5f, 2, 2.5f, 3};
  DifficultyCurve::monsterDamage[1] = {1, 1, 1.2f, 1.2f, 1.4f};
  DifficultyCurve::killCoins[1] = {1, 1, 0.5f, 0.3f, 0.3f};
  Monster def;
  def.HitPoints(100);
  def.AttackDamage(10);
  def.Speed(4);
  def.GoldDrop(3);
  ModeDetails::currentCardOpen = 0;
  struct {
    int difficulty, mainLevel;
    float hp, damage;
    int gold;  // 3 coins: round(4.5) = 4, times 7.5 is 30, then the kill-coin factor
  } cases[] = {{1, 1, 562.5f, 15, 30}, {1, 3, 1125, 18, 15}, {1, 5, 1687.5f, 21, 9}, {1, 9, 1687.5f, 21, 9},
               {0, 3, 375, 10, 22}};  // 22.5 rounds to the even 22
  for (const auto& c : cases) {
    ModeDetails::difficultySelected = c.difficulty;
    ModeDetails::mainLevel = c.mainLevel;
    MonsterController::Stats s = MonsterController::ScaledStats(def);
    EXPECT_FLOAT_EQ(s.hitPoints, c.hp) << c.difficulty << " " << c.mainLevel;
    EXPECT_FLOAT_EQ(s.attackDamage, c.damage) << c.difficulty << " " << c.mainLevel;
    EXPECT_EQ(s.goldDrop, c.gold) << c.difficulty << " " << c.mainLevel;
    EXPECT_FLOAT_EQ(s.speed, 4 * (1 + 0.5f * c.difficulty)) << "speed is not on the curve";
  }
  // The card's factor comes on top, by difficulty and card.
  DifficultyCurve::cardHealth[1] = {1, 2, 1};
  DifficultyCurve::cardDamage[1] = {1, 0.5f, 1};
  ModeDetails::difficultySelected = 1;
  ModeDetails::mainLevel = 3;
  ModeDetails::currentCardOpen = 1;
  MonsterController::Stats s = MonsterController::ScaledStats(def);
  // The factors in order are selection (1 + 0.5 + 0.25), balance, the level 3 column and the card,
  // giving 2625. Damage has no 3.75 balance factor.
  EXPECT_FLOAT_EQ(s.hitPoints, 100 * 1.75f * 3.75f * 2 * 2);
  EXPECT_FLOAT_EQ(s.attackDamage, 10 * 1.75f * 1.2f * 0.5f);
  ResetProcessState();
}

// A battle's waves grow from the plain hit points on the first to the last
// wave's factor on the last, in even steps; a one-wave battle keeps them.
TEST(MonsterScalingCurve, LaterWavesTakeTheirShareOfTheLastWavesFactor) {
  // The expected share is 1 + (last - 1) * (wave - 1) / (waveCount - 1): wave 2 of 5 with a last
  // factor of 3 gives 1 + 2 * 1/4 = 1.5. Wave numbers outside the battle are held to its ends, and
  // a single wave must give 1 although the divisor would be zero. A last factor below 1 makes
  // waves weaker.
  struct {
    float last;
    int wave, waveCount;
    float factor;
  } cases[] = {{3, 1, 5, 1},   {3, 2, 5, 1.5f}, {3, 5, 5, 3},     {3, 1, 1, 1},
               {3, 0, 4, 1},   {3, 9, 4, 3},    {0.5f, 3, 3, 0.5f}, {1, 4, 7, 1}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(DifficultyCurve::WaveShare(c.last, c.wave, c.waveCount), c.factor)
        << c.last << " " << c.wave << "/" << c.waveCount;
}

// A monster beside a tower, set up the way the battle driver does it.
struct Arena {
  Engine engine;
  HeadlessHost host;
  Monster def;
  Tower* tower = nullptr;
  GoldManager* gold = nullptr;
  std::vector<std::string> kills;
  // With the tower 3 units away the monster's attack range of 4 covers it; at 300 it never comes
  // into play, so damage and effect tests see the monster alone.
  explicit Arena(bool towerInRange = true) {
    ResetProcessState();
    ModeDetails::currentCardOpen = 0;
    // The sink holds a pointer to this Arena, so an Arena must not be copied or moved.
    Timeline::sink = [this](const TimelineEvent& e) {
      if (e.type == "kill") kills.push_back(e.type);
    };
    GameObject* t = NewObject("Tower");
    t->tag = "Tower";
    t->transform.localPosition = {towerInRange ? 3.0f : 300.0f, 0, 0};
    t->AddComponent<BoxCollider>()->size = {2, 4, 2};
    tower = t->AddComponent<Tower>();
    tower->hitPoints = 1000;
    gold = NewObject("Gold")->AddComponent<GoldManager>();
    def.name = "Test";
    def.HitPoints(100);
    def.AttackSpeed(0.5f);
    def.AttackRange(4);
    def.AttackDamage(10);
    def.GoldDrop(2);
  }
  // Runs before the members are destroyed, so no late event can write to a kills list that is
  // already gone.
  ~Arena() { Timeline::sink = nullptr; }
  MonsterController* Spawn() {
    GameObject* body = NewObject("Monster");
    auto* m = body->AddComponent<MonsterController>();
    // The definition is set only after the component exists, so tests run a couple of frames
    // before they read hit points or speed. It points into the Arena and is shared by every
    // monster spawned there.
    m->monster = &def;
    return m;
  }
};

TEST(MonsterStrikes, AtTheAttackRateInGameTime) {
  for (float scale : {1.0f, 3.0f}) {
    Arena a;
    MonsterController* m = a.Spawn();
    Time::timeScale = scale;
    int frames = 0;
    std::vector<int> hitFrames;
    float last = a.tower->hitPoints;
    // The frame limit ends the loop if the monster never strikes; three strikes need only a little
    // over 240 frames at normal speed.
    while (hitFrames.size() < 3 && frames < 2000) {
      a.host.Frame();
      ++frames;
      if (a.tower->currentHP < last) {
        hitFrames.push_back(frames);
        last = a.tower->currentHP;
      }
    }
    ASSERT_EQ(hitFrames.size(), 3u) << "scale " << scale;
    EXPECT_TRUE(m->attackMode);
    // 0.5 strikes a second: one every 2 s of game time, i.e. 120 / scale frames.
    EXPECT_NEAR(hitFrames[1] - hitFrames[0], 120 / scale, 1.01);
    EXPECT_NEAR(hitFrames[2] - hitFrames[1], 120 / scale, 1.01);
    EXPECT_FLOAT_EQ(a.tower->hitPoints - a.tower->currentHP, 30);
    Time::timeScale = 1;
  }
}

TEST(MonsterDamage, KillIsReportedOnceAndPaysItsCoins) {
  Arena a(false);
  MonsterController* m = a.Spawn();
  a.host.Frames(2);
  int before = a.gold->GoldCount;
  m->DamageCheck(10000);
  m->DamageCheck(10000);
  // Both later blows land on a dead monster and must change nothing: one kill event, and one
  // payment of 2 * 7.5 = 15 coins.
  m->InstantDeath();
  EXPECT_FLOAT_EQ(m->currentHP, 0);
  EXPECT_TRUE(m->dead);
  EXPECT_EQ(a.kills.size(), 1u);
  EXPECT_EQ(a.gold->GoldCount - before, 15);
  // The Ref turns false once the body is destroyed, whereas the raw pointer would dangle. The body
  // must last 100 frames after death and be gone by 105.
  Ref<GameObject> body(m->gameObject);
  a.host.Frames(100);  // 1.7 s
  EXPECT_TRUE(body);
  a.host.Frames(5);
  EXPECT_FALSE(body);
}

TEST(MonsterEffects, PoisonTakesATenthOverTenSecondsAndDoesNotStack) {
  Arena a(false);
  MonsterController* m = a.Spawn();
  a.host.Frames(2);
  ASSERT_FLOAT_EQ(m->hitPoints, 375);
  m->ApplyPoisonDoT();
  // Just over a second, enough for one of the ten ticks of 3.75.
  a.host.Frames(62);
  EXPECT_FLOAT_EQ(m->currentHP, 375 - 3.75f);
  m->ApplyPoisonDoT();  // ignored while the first runs
  a.host.Frames(60 * 10);
  // A second dose that stacked or restarted the first would take more than 37.5 in total.
  EXPECT_NEAR(m->currentHP, 375 - 37.5f, 1e-3);
  EXPECT_FALSE(m->poisoned);
}

TEST(MonsterEffects, SlowHalvesSpeedForFiveSecondsWithoutExtending) {
  Arena a(false);
  MonsterController* m = a.Spawn();
  a.host.Frames(2);
  float full = m->speed;
  m->TemporarySpeedReduction();
  EXPECT_FLOAT_EQ(m->agent->speed(), full * 0.5f);
  a.host.Frames(60 * 3);
  m->TemporarySpeedReduction();  // no second slow, no extension
  // Ends 302 frames after the first slow, just past its 300. Had the second call extended it, the
  // agent would still be at half speed.
  a.host.Frames(60 * 2 + 2);
  EXPECT_FLOAT_EQ(m->agent->speed(), full);
  EXPECT_FALSE(m->slowed);
}

TEST(MonsterEffects, InstantDeathKillsAndPaysLikeAnyKill) {
  Arena a(false);
  MonsterController* m = a.Spawn();
  a.host.Frames(2);
  // Leaves one hit point, showing that the payment does not depend on how much health the final
  // blow removes.
  m->DamageCheck(m->hitPoints - 1);
  int before = a.gold->GoldCount;
  m->InstantDeath();
  EXPECT_TRUE(m->dead);
  EXPECT_EQ(a.gold->GoldCount - before, 15);
  EXPECT_EQ(a.kills.size(), 1u);
}

TEST(MonsterDeath, DetectionCapsuleLeavesEveryRangeAtOnce) {
  Arena a(false);
  MonsterController* m = a.Spawn();
  a.host.Frames(2);
  // Two turret-like ranges around the monster.
  struct Range : Behaviour {
    int inside = 0;
    // Counting by tag leaves out other colliders, such as the neighbouring range, which overlaps
    // this one.
    void OnTriggerEnter(Collider& c) override { inside += c.gameObject->tag == "Ground"; }
    void OnTriggerExit(Collider& c) override { inside -= c.gameObject->tag == "Ground"; }
  };
  std::vector<Range*> ranges;
  for (float x : {-2.0f, 2.0f}) {
    GameObject* r = NewObject("Range");
    r->transform.localPosition = {x, 0, 0};
    auto* s = r->AddComponent<SphereCollider>();
    s->isTrigger = true;
    s->radius = 5;
    ranges.push_back(r->AddComponent<Range>());
  }
  a.host.Frames(3);
  for (Range* r : ranges) EXPECT_EQ(r->inside, 1);
  m->DamageCheck(1e6f);
  // Two frames are far fewer than the body's stay after death, so the exits must come from the
  // death itself and not from the body's removal.
  a.host.Frames(2);
  for (Range* r : ranges) EXPECT_EQ(r->inside, 0);
}

TEST(TowerDamage, FallsOnceAtExactlyZero) {
  Arena a(false);
  a.host.Frame();
  a.tower->DamageCheck(400);
  EXPECT_FLOAT_EQ(a.tower->currentHP, 600);
  GameObject* gmObj = NewObject("GM");
  // No frame runs after this, so only the tower's fatal blow can set levelEnding on the manager.
  gmObj->SetActive(false);
  auto* gm = gmObj->AddComponent<GameManager>();
  a.tower->gameManager = gm;
  a.tower->DamageCheck(5000);
  a.tower->DamageCheck(5000);
  EXPECT_FLOAT_EQ(a.tower->currentHP, 0);
  EXPECT_TRUE(gm->levelEnding());
}

}  // namespace
}  // namespace gh
