#include <gtest/gtest.h>

#include <cmath>

#include "defenders/ProjectileTravel.h"
#include "platform/tween.h"
#include "turret_arena.h"

namespace gh {
namespace {

using testing::Arena;

std::vector<GameObject*> Targets(const TurretController* t) {
  std::vector<GameObject*> out;
  for (const auto& r : t->targets) out.push_back(r.get());
  return out;
}

std::vector<ProjectileTravel*> Projectiles(Arena& a) { return a.engine.FindObjectsOfType<ProjectileTravel>(); }

TEST(TurretTargets, OldestArrivalFirstAndGoneMonstersLeave) {
  Arena a;
  auto def = Arena::Definition(1, false);
  TurretController* t = a.Place(def.get());
  MonsterController* far1 = a.Spawn({30, 0, 0});
  MonsterController* far2 = a.Spawn({0, 0, 30});
  MonsterController* far3 = a.Spawn({-30, 0, 0});
  a.host.Frames(3);
  ASSERT_TRUE(t->targets.empty());
  // They walk in one after another.
  far2->transform().SetPosition({0, 0, 6});
  a.host.Frames(3);
  far1->transform().SetPosition({6, 0, 0});
  a.host.Frames(3);
  far3->transform().SetPosition({-6, 0, 0});
  a.host.Frames(3);
  EXPECT_EQ(Targets(t), (std::vector<GameObject*>{far2->gameObject, far1->gameObject, far3->gameObject}));

  // The oldest walks out: the next one leads.
  far2->transform().SetPosition({0, 0, 40});
  a.host.Frames(3);
  EXPECT_EQ(Targets(t), (std::vector<GameObject*>{far1->gameObject, far3->gameObject}));

  // A monster that dies leaves by the next frame, before its volume has moved away.
  far1->DamageCheck(1e6f);
  a.host.Frame();
  EXPECT_EQ(Targets(t), (std::vector<GameObject*>{far3->gameObject}));
  // A destroyed one leaves too, and the turret keeps working.
  Destroy(far3->gameObject);
  a.host.Frames(2);
  EXPECT_TRUE(t->targets.empty());
  EXPECT_EQ(t->attackTimer, 0);
}

TEST(TurretTargets, TheNextTargetIsHitInTheFrameAfterAKill) {
  // Frames of 0.01 s: every other frame has no physics step, so a dead
  // monster's volume is still in range during the next frame.
  Arena a(1, 0.01f);
  auto def = Arena::Definition(0, false);
  def->AttackSpeed(100);
  def->AttackDamage(1);
  TurretController* t = a.Place(def.get());
  MonsterController* first = a.Spawn({4, 0, 0}, false, 1000);
  a.host.Frames(4);
  MonsterController* second = a.Spawn({-4, 0, 0}, false, 1000);
  a.host.Frames(4);
  ASSERT_EQ(Targets(t), (std::vector<GameObject*>{first->gameObject, second->gameObject}));
  // Line up so that the next frame runs no physics step.
  for (int i = 0; i < 4; ++i) {
    const uint64_t before = Physics::stepCount();
    a.host.Frame();
    if (Physics::stepCount() > before) break;
  }
  first->DamageCheck(1e6f);
  const float hp = second->currentHP;
  const uint64_t steps = Physics::stepCount();
  a.host.Frame();
  ASSERT_EQ(Physics::stepCount(), steps);
  EXPECT_LT(second->currentHP, hp) << "no shot goes to the dead monster";
}

TEST(TurretTargets, TargetTypeDecidesWhichTagsCount) {
  const struct {
    Turret::TargetType type;
    bool seesGround, seesAir;
  } cases[] = {
      {Turret::TargetType::Ground, true, false},
      {Turret::TargetType::Air, false, true},
      {Turret::TargetType::Both, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.type));
    Arena a;
    auto def = Arena::Definition(1, false);
    def->targetType = c.type;
    TurretController* t = a.Place(def.get());
    MonsterController* ground = a.Spawn({4, 0, 0}, false);
    MonsterController* air = a.Spawn({-4, 0, 0}, true);
    a.host.Frames(4);
    auto in = Targets(t);
    EXPECT_EQ(std::count(in.begin(), in.end(), ground->gameObject), c.seesGround ? 1 : 0);
    EXPECT_EQ(std::count(in.begin(), in.end(), air->gameObject), c.seesAir ? 1 : 0);
  }
}

TEST(TurretAttack, FirstShotOnePeriodAfterArrivalAndTimerRestartsWhenEmpty) {
  Arena a;
  auto def = Arena::Definition(1);
  def->AttackSpeed(2);  // one attack every 0.5 s
  TurretController* t = a.Place(def.get());
  MonsterController* m = a.Spawn({30, 0, 0});
  a.host.Frames(3);
  auto framesToFirstShot = [&] {
    for (int f = 1; f <= 120; ++f) {
      a.host.Frame();
      if (!Projectiles(a).empty()) return f;
    }
    return -1;
  };
  m->transform().SetPosition({5, 0, 0});
  int first = framesToFirstShot();
  // Entry is seen at the next physics step (at most 2 frames), then 0.5 s.
  EXPECT_GE(first, 30);
  EXPECT_LE(first, 33);

  // Out of range: the list empties and the timer is cleared, even mid-period.
  m->transform().SetPosition({30, 0, 0});
  a.host.Frames(70);  // every shot in flight has landed
  ASSERT_TRUE(t->targets.empty());
  EXPECT_EQ(t->attackTimer, 0);
  m->transform().SetPosition({5, 0, 0});
  int again = framesToFirstShot();
  EXPECT_GE(again, 30);
  EXPECT_LE(again, 33);
}

TEST(TurretAttack, EachMuzzleLaunchesOneProjectileStaggeredByItsShare) {
  Arena a;
  auto def = Arena::Definition(3);
  def->AttackSpeed(0.5f);
  def->SpecialPower(1);
  TurretController* t = a.Place(def.get());
  MonsterController* m = a.Spawn({5, 0, 0});
  for (int f = 0; f < 200 && Projectiles(a).empty(); ++f) a.host.Frame();
  auto shots = Projectiles(a);
  ASSERT_EQ(shots.size(), 3u);
  ASSERT_EQ(t->muzzleFlashes().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(shots[i]->delayTimer, i / 3.0f, 1e-5f) << i;
    EXPECT_EQ(shots[i]->target.get(), m->gameObject);
    EXPECT_EQ(shots[i]->damagePerAttack, 10);
    EXPECT_EQ(shots[i]->specialPower, 1);
    EXPECT_EQ(shots[i]->transform().position(), t->muzzleFlashes()[i]->transform().position());
    EXPECT_TRUE(t->muzzleFlashes()[i]->isPlaying());
  }
}

TEST(TurretAttack, WithoutMuzzleOrProjectileTheTurretHitsDirectly) {
  const struct {
    int muzzles;
    bool projectiles;
  } cases[] = {{0, true}, {2, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.muzzles);
    Arena a;
    auto def = Arena::Definition(c.muzzles, c.projectiles);
    TurretController* t = a.Place(def.get());
    MonsterController* m = a.Spawn({5, 0, 0});
    a.host.Frames(3);
    ASSERT_FALSE(t->targets.empty());
    const float before = m->currentHP;
    int f = 0;
    while (f < 120 && m->currentHP == before) {
      a.host.Frame();
      ++f;
    }
    EXPECT_TRUE(Projectiles(a).empty());
    EXPECT_FLOAT_EQ(before - m->currentHP, 10);
    EXPECT_EQ(a.Count("Impact"), 1) << "a direct hit still shows where it landed";
    a.Seconds(0.5f);
    EXPECT_FLOAT_EQ(before - m->currentHP, 10) << "one hit a second";
  }
}

// Runs a turret with a special power against a monster that cannot die of its
// hits and counts how often the slow landed, per hit.
double SlowShare(bool projectiles, int hits, uint64_t seed) {
  Arena a(seed);
  auto def = Arena::Definition(projectiles ? 1 : 0, projectiles);
  def->AttackSpeed(100);  // an attack every frame
  def->AttackDamage(1);
  def->SpecialPower(1);
  a.Place(def.get());
  MonsterController* m = a.Spawn({3, 0, 0}, false, 1e5f);
  a.host.Frames(3);
  int slowed = 0;
  float hp = 0;
  int landed = 0;
  for (int f = 0; f < hits * 4 && landed < hits; ++f) {
    hp = m->currentHP;
    a.host.Frame();
    landed += static_cast<int>(std::lround(hp - m->currentHP));
    if (m->slowed) {
      ++slowed;
      m->slowed = false;  // ready for the next roll
    }
  }
  EXPECT_GE(landed, hits);
  return static_cast<double>(slowed) / landed;
}

TEST(TurretSpecialPower, LandsOnAboutOneHitInThree) {
  // 900 hits: the share's spread is about 0.016, the bounds are five of it.
  for (bool projectiles : {false, true}) {
    SCOPED_TRACE(projectiles ? "projectiles" : "direct hits");
    double share = SlowShare(projectiles, 900, 42);
    EXPECT_GT(share, 0.25);
    EXPECT_LT(share, 0.41);
  }
}

TEST(TurretSpecialPower, NoneNeverFires) {
  Arena a;
  auto def = Arena::Definition(0, false);
  def->AttackSpeed(100);
  def->AttackDamage(1);
  a.Place(def.get());
  MonsterController* m = a.Spawn({3, 0, 0}, false, 1e5f);
  a.Seconds(3);
  EXPECT_LT(m->currentHP, m->hitPoints);
  EXPECT_FALSE(m->slowed || m->poisoned || m->dead);
}

TEST(TurretLevelUp, EachKindRaisesItsStatAndItsOwnPriceBy25) {
  Arena a;
  auto def = Arena::Definition(1);
  def->bodyTemplate = testing::TestBody(1, 2.0f);  // the range trigger works in the root's units
  TurretController* t = a.Place(def.get());
  a.host.Frame();
  ASSERT_NE(t->rangeTrigger(), nullptr);
  EXPECT_FLOAT_EQ(t->rangeTrigger()->radius, 5);
  const struct {
    int type;
    float speed, range, damage;
    int s, r, d;
  } steps[] = {
      {0, 1.5f, 10, 10, 50, 25, 25},  {0, 2.0f, 10, 10, 75, 25, 25}, {1, 2.0f, 12, 10, 75, 50, 25},
      {2, 2.0f, 12, 15, 75, 50, 50},  {2, 2.0f, 12, 20, 75, 50, 75}, {7, 2.0f, 12, 20, 75, 50, 75},
      {-1, 2.0f, 12, 20, 75, 50, 75},
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(st.type);
    t->LevelUp(st.type);
    EXPECT_FLOAT_EQ(t->attackSpeed, st.speed);
    EXPECT_FLOAT_EQ(t->attackRange, st.range);
    EXPECT_FLOAT_EQ(t->damagePerAttack, st.damage);
    EXPECT_EQ(t->SCost, st.s);
    EXPECT_EQ(t->RCost, st.r);
    EXPECT_EQ(t->DCost, st.d);
    EXPECT_FLOAT_EQ(t->rangeTrigger()->radius, st.range / 2);
  }
  // The definition is shared: level-ups belong to this turret only.
  EXPECT_FLOAT_EQ(def->attackSpeed, 1);
  EXPECT_FLOAT_EQ(def->attackRange, 10);
}

TEST(TurretUpgradeMarker, ShowsFromTheCheapestPriceAndBlinksOnce) {
  Arena a;
  auto def = Arena::Definition(1);
  TurretController* t = a.Place(def.get());
  t->LevelUp(0);  // prices 50, 25, 25
  a.SetCoins(0);
  a.host.Frame();
  GameObject* marker = t->upgradeMarker();
  ASSERT_NE(marker, nullptr);
  EXPECT_FALSE(marker->activeSelf());
  a.SetCoins(25);
  EXPECT_TRUE(marker->activeSelf());
  a.SetCoins(24);
  EXPECT_FALSE(marker->activeSelf());
  a.SetCoins(30);
  auto& tweens = a.engine.tweens();
  a.Seconds(1.5f);  // the coin counter's and the music's own tweens end
  const int running = tweens.Count();
  for (int i = 0; i < 50; ++i) a.gold->UpdateGoldCount(1);
  a.Seconds(0.5f);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_TRUE(tweens.IsTweening(marker));
  EXPECT_EQ(tweens.Count(), running) << "coin changes must not pile up blink tweens";
  // The blink runs from half opacity to none and back.
  float lo = 1, hi = 0;
  for (int f = 0; f < 60; ++f) {
    a.host.Frame();
    float alpha = marker->GetComponent<MeshRenderer>()->tint.a;
    lo = std::min(lo, alpha);
    hi = std::max(hi, alpha);
  }
  EXPECT_LT(lo, 0.05f);
  EXPECT_GT(hi, 0.45f);
  EXPECT_LE(hi, 0.5f);
  // A switched-off turret no longer listens to the coins.
  t->gameObject->SetActive(false);
  a.SetCoins(0);
  EXPECT_TRUE(marker->activeSelf());
}

TEST(TurretFacing, TurnsLevelTowardTheOldestTargetSiegeSidewaysTowerNever) {
  const struct {
    bool siege, tower;
    float yaw;  // expected, with the target straight to the right (+x)
  } cases[] = {{false, false, 90}, {true, false, 180}, {false, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.siege ? "siege" : c.tower ? "tower" : "plain");
    Arena a;
    auto def = Arena::Definition(0, false);
    def->SIEGE(c.siege);
    def->TOWER(c.tower);
    TurretController* t = a.Place(def.get());
    a.Spawn({6, 3, 0});  // above the turret's height: the tilt must be dropped
    a.Seconds(0.2f);
    glm::vec3 e = t->transform().eulerAngles();
    EXPECT_NEAR(std::fmod(e.y + 360.0f, 360.0f), c.yaw, 0.5f);
    EXPECT_NEAR(e.x, 0, 1e-3f);
  }
}

TEST(TurretSound, EffectsTakeTheEffectsVolume) {
  Arena a;
  a.sfx->audioSource->volume = 0.3f;
  auto def = Arena::Definition(1);
  TurretController* t = a.Place(def.get());
  auto direct = Arena::Definition(0, false);  // no projectile: the hit effect still needs its volume
  TurretController* d = a.Place(direct.get(), {50, 0, 0});
  a.host.Frame();
  auto sources = t->EffectSources();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_FLOAT_EQ(sources[0]->volume, 0.3f);
  EXPECT_FLOAT_EQ(sources[1]->volume, 0.3f);
  ASSERT_EQ(d->EffectSources().size(), 1u);
  EXPECT_FLOAT_EQ(d->EffectSources()[0]->volume, 0.3f);

  // The pause menu changes the turret's sources; new shots and hits follow.
  sources[0]->volume = 0.7f;
  sources[1]->volume = 0.1f;
  MonsterController* m = a.Spawn({4, 0, 0});
  float shotVolume = -1, impactVolume = -1;
  for (int f = 0; f < 200 && impactVolume < 0; ++f) {
    a.host.Frame();
    for (ProjectileTravel* p : Projectiles(a)) shotVolume = p->gameObject->GetComponent<AudioSource>()->volume;
    a.engine.ForEachObject([&](GameObject& o) {
      if (o.name == "Impact" && o.activeInHierarchy()) impactVolume = o.GetComponent<AudioSource>()->volume;
    });
  }
  (void)m;
  EXPECT_FLOAT_EQ(shotVolume, 0.7f);
  EXPECT_FLOAT_EQ(impactVolume, 0.1f);
}

}  // namespace
}  // namespace gh
