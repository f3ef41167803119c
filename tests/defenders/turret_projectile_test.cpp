/*
 * Fires single projectiles at monsters in a test arena and checks landing point, flight time,
 * launch delay, loss of the target and gun speed. Fire builds the projectile and sets its fields;
 * the test then steps the arena's host and reads the projectile between frames. An arriving
 * projectile is freed, so the loops that run until arrival watch it through a Ref and touch the
 * raw pointers while that Ref still holds.
 */
#include <gtest/gtest.h>

#include "defenders/ProjectileTravel.h"
#include "lobby/MainMenu.h"
#include "turret_arena.h"

namespace gh {
namespace {

using testing::Arena;

struct Launch {
  ProjectileTravel* p;
  GameObject* obj;
};

// No frame runs in here, so the caller can still change the returned component before the
// projectile first moves, as the gun speed test does with WEAPON_BULLET.
Launch Fire(glm::vec3 from, GameObject* target, bool arc, float damage = 10, float delay = 0) {
  GameObject* o = Instantiate(testing::TestEffect("Shot"), from, glm::quat(1, 0, 0, 0));
  auto* p = o->AddComponent<ProjectileTravel>();
  p->ARC = arc;
  p->target = target;
  p->damagePerAttack = damage;
  p->delayTimer = delay;
  p->impactParticle = testing::TestEffect("Impact");
  return {p, o};
}

TEST(Projectile, LandsWhereTheTargetStoodAtLaunchButHurtsItWhereverItIs) {
  for (bool arc : {false, true}) {
    SCOPED_TRACE(arc ? "arc" : "straight");
    Arena a;
    MonsterController* m = a.Spawn({20, 0, 0});
    a.host.Frame();
    Launch l = Fire({0, 2, 0}, m->gameObject, arc);
    a.host.Frame();  // the landing point is taken here
    const glm::vec3 aimed = l.p->targetPoint;
    EXPECT_EQ(aimed, glm::vec3(20, arc ? 0.0f : 2.0f, 0)) << "straight shots aim 2 above the root";
    // The jump of 30 sideways comes after the aim was taken. A homing shot would end far from
    // aimed and fail the distance check, while the damage is still expected at the new place.
    m->transform().SetPosition({20, 0, 30});  // it walks away at once
    glm::vec3 last = l.obj->transform.position();
    Ref<GameObject> ref(l.obj);
    const float hp = m->currentHP;
    for (int f = 0; f < 300 && ref; ++f) {
      // Read before the frame, because that frame may free the projectile. It is therefore the
      // position one step short of arrival, which is why the distance check has a tolerance.
      last = l.obj->transform.position();
      a.host.Frame();
    }
    EXPECT_FALSE(ref);
    EXPECT_LT(glm::distance(last, aimed), arc ? 0.5f : 0.6f);
    EXPECT_FLOAT_EQ(hp - m->currentHP, 10);
    EXPECT_EQ(a.Count("Impact"), 1);
  }
}

TEST(Projectile, EveryArcTakesTwoSecondsAndPeaksWithTheDistance) {
  for (float d : {5.0f, 50.0f}) {
    SCOPED_TRACE(d);
    Arena a;
    MonsterController* m = a.Spawn({d, 0, 0});
    a.host.Frame();
    Launch l = Fire({0, 0, 0}, m->gameObject, true);
    Ref<GameObject> ref(l.obj);
    float peak = 0, mid = 0;
    int frames = 0;
    while (ref && frames < 300) {
      a.host.Frame();
      ++frames;
      // Read the projectile only while it lives: it is freed on arrival.
      if (ref) {
        peak = std::max(peak, l.obj->transform.position().y);
        mid = l.p->midPoint.y;
      }
    }
    EXPECT_NEAR(frames, 121, 2) << "2 s at 60 frames a second, and the arrival frame";
    // For d = 50 the control point is 25 high; the curve starts and ends at height 0 and so peaks
    // near 12.5, give or take 0.5.
    EXPECT_FLOAT_EQ(mid, d / 2);
    // A quadratic curve reaches half its control point's height.
    EXPECT_NEAR(peak, d / 4, d * 0.01f);
  }
}

TEST(Projectile, WaitsHiddenForItsDelay) {
  Arena a;
  MonsterController* m = a.Spawn({10, 0, 0});
  a.host.Frame();
  Launch l = Fire({0, 2, 0}, m->gameObject, false, 10, 0.5f);
  auto* ps = l.obj->GetComponent<ParticleSystem>();
  a.host.Frame();
  // A delay of 0.5 s is 30 frames. These 28 and the one before make 29, still waiting; the three
  // after the loop make 32, so the flight has begun.
  for (int f = 0; f < 28; ++f) {
    a.host.Frame();
    ASSERT_EQ(l.obj->transform.position(), glm::vec3(0, 2, 0)) << f;
    ASSERT_TRUE(ps->isStopped()) << f;
  }
  a.host.Frames(3);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_GT(l.obj->transform.position().x, 0);
}

TEST(Projectile, TargetGoneInFlightTakesNothingButTheHitStillShows) {
  const struct {
    const char* how;
    bool destroy;
  } cases[] = {{"killed", false}, {"removed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Arena a;
    MonsterController* m = a.Spawn({15, 0, 0});
    a.host.Frame();
    Launch l = Fire({0, 2, 0}, m->gameObject, false);
    a.host.Frames(3);
    if (c.destroy) {
      Destroy(m->gameObject);
    } else {
      m->DamageCheck(1e6f);
    }
    int impacts = 0;
    Ref<GameObject> ref(l.obj);
    for (int f = 0; f < 120 && ref; ++f) {
      a.host.Frame();
      // The highest count is kept, so an effect that vanished before the loop ended would still be
      // seen, and a second one would show as 2.
      impacts = std::max(impacts, a.Count("Impact"));
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(impacts, 1);
  }
}

TEST(Projectile, HeroBulletsFlyAtTheSelectedGunsSpeed) {
  const struct {
    int gun;
    float speed;
  } cases[] = {{0, 30}, {1, 45}, {2, 60}, {3, 30}, {-1, 30}};
  // Indexes 3 and -1 expect the same 30 as gun 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gun);
    Arena a;
    MainMenu::SELECTED_GUN_INDEX = c.gun;
    MonsterController* m = a.Spawn({90, 0, 0});
    a.host.Frame();
    Launch l = Fire({0, 2, 0}, m->gameObject, false);
    l.p->WEAPON_BULLET = true;
    a.host.Frame();
    EXPECT_EQ(l.p->nonArcSpeed, c.speed);
    EXPECT_EQ(l.p->specialPower, -1);
    const float x0 = l.obj->transform.position().x;
    a.host.Frames(30);
    // 30 frames are half a second, so gun 1 covers 22.5. The target at 90 is far enough that even
    // 60 a second leaves the bullet in flight.
    EXPECT_NEAR(l.obj->transform.position().x - x0, c.speed * 0.5f, 0.01f);
  }
  // The index is static and outlives the arena; left set, it would reach later tests in the same
  // process.
  MainMenu::SELECTED_GUN_INDEX = MainMenu::kNoGun;
}

}  // namespace
}  // namespace gh
