#include <cmath>
#include <string>
#include <vector>

#include "battle/BattleLedger.h"
#include "battle/DamageHandler.h"
#include "content/HeroGuns.h"
#include "defenders/WeaponSkills.h"
#include "hero_fixture.h"
#include "monsters/MonsterController.h"
#include "platform/audio.h"
#include "platform/headless.h"
#include "platform/ui/widgets.h"

namespace gh::hero_test {
namespace {

// ---- the gun on a bare hero, with stand-in monsters ----

// Counts the hits a stand-in monster takes, with their game times.
class HitLog : public Behaviour, public IDamageHandler {
 public:
  // Game times in order of arrival, so the difference between neighbours is the measured firing
  // interval. The damage amount is not kept.
  std::vector<double> hits;
  void DamageCheck(float) override { hits.push_back(Time::time); }
};

// The caller steps time through host.Frames. The destructor body runs before the members are
// destroyed, so process state is reset while engine still exists.
struct Range {
  Engine engine;
  HeadlessHost host;
  GameObject* hero = nullptr;
  Animator* animator = nullptr;
  PlayerAttack* gun = nullptr;

  // Guns 0-2 tagged as given; direct hits (no muzzle flashes), 2, 2.5 and 1 shots a second.
  explicit Range(int selected, std::vector<std::string> tags = {"Ground", "Air", "Ground"}) {
    // Clearing comes first because the selected gun is process-wide state: resetting after the
    // next line could lose the choice, and a previous test's state must not leak in.
    ResetProcessState();
    MainMenu::SELECTED_GUN_INDEX = selected;
    hero = NewObject("Hero");
    animator = hero->AddComponent<Animator>();
    GameObject* w = NewObject("Weapon", &hero->transform);
    w->layer = LayerMask::IgnoreRaycast;
    w->AddComponent<SphereCollider>()->isTrigger = true;
    gun = w->AddComponent<PlayerAttack>();
    // The number of tags decides how many guns the hero carries, while the stat lists below always
    // have three entries. Two tags therefore leave index 2 with stats but no model.
    for (size_t i = 0; i < tags.size(); ++i) {
      GameObject* model = NewObject("Gun" + std::to_string(i), &w->transform);
      model->tag = tags[i];
      gun->guns.push_back(model);
    }
    gun->attackSpeeds = {2, 2.5f, 1};
    gun->attackRanges = {10, 6, 14};
    gun->damagePerAttacks = {5, 3, 8};
  }
  ~Range() { ResetProcessState(); }

  // A monster as the battle makes one: a body root, its detection volume tagged by unit type.
  HitLog* Monster(const char* unitTag, glm::vec3 at) {
    // The HitLog sits on the root while the tagged trigger is a child, so a hit has to get from
    // the detection volume to the body above it. The body is kinematic and without gravity, so it
    // stays where it was placed.
    GameObject* root = NewObject("Monster");
    root->layer = LayerMask::IgnoreRaycast;
    root->transform.SetPosition(at);
    auto* body = root->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* log = root->AddComponent<HitLog>();
    GameObject* det = NewObject("Detection Collider", &root->transform);
    det->tag = unitTag;
    det->layer = LayerMask::IgnoreRaycast;
    auto* capsule = det->AddComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->center = {0, 1, 0};
    return log;
  }
  GameObject* model(int i) const { return gun->guns[static_cast<size_t>(i)]; }
};

struct AimCase {
  const char* name;
  int selected;
  std::vector<std::string> tags;
  const char* monster;
  // In seconds, one divided by the selected gun's attack speed: 2 shots a second gives 0.5, 2.5
  // gives 0.4 and 1 gives 1.0.
  double interval;  // 0: never fires
};

class HeroGunTargets : public ::testing::TestWithParam<AimCase> {};

TEST_P(HeroGunTargets, FiresOnlyAtWhatTheGunsTagNamesOnItsTimer) {
  const AimCase c = GetParam();
  Range r(c.selected, c.tags);
  r.host.Frames(2);
  // The offset (4, 0, 3) is 5 units from the hero, less than the shortest range of 6, so a silent
  // gun cannot be explained by distance.
  HitLog* m = r.Monster(c.monster, {4, 0, 3});
  const double arrived = Time::time;
  r.host.Frames(60 * 5);
  if (c.interval == 0) {
    EXPECT_TRUE(m->hits.empty());
    // A monster of the wrong kind must not even be listed as a target; it is not enough that no
    // shot is fired at it.
    EXPECT_TRUE(r.gun->targets.empty());
    EXPECT_FALSE(r.animator->GetBool("Attack"));
    return;
  }
  // Five seconds leave the slowest gun, at one shot a second, room for about five hits, so four is
  // a floor that every firing case can reach.
  ASSERT_GE(m->hits.size(), 4u);
  EXPECT_NEAR(m->hits[0] - arrived, c.interval, 0.05) << "first shot one interval after the target arrives";
  // Shots can only fall on frame boundaries, so an interval may be off by a frame; 1.5 / 60 allows
  // one frame and some rounding.
  for (size_t i = 1; i < m->hits.size(); ++i) EXPECT_NEAR(m->hits[i] - m->hits[i - 1], c.interval, 1.5 / 60);
  EXPECT_TRUE(r.animator->GetBool("Attack"));
  EXPECT_TRUE(r.model(c.selected)->activeSelf()) << "the gun shows while firing";
  // The animator receives a fifth of the shot rate: gun 0 at 2 shots a second gives 0.4.
  EXPECT_FLOAT_EQ(r.animator->GetFloat("AttackSpeed"), r.gun->attackSpeeds[static_cast<size_t>(c.selected)] / 5);
}

INSTANTIATE_TEST_SUITE_P(
    Guns, HeroGunTargets,
    ::testing::Values(AimCase{"GroundGunGroundMonster", 0, {"Ground", "Air", "Ground"}, "Ground", 0.5},
                      AimCase{"SlowGunGroundMonster", 2, {"Ground", "Air", "Ground"}, "Ground", 1.0},
                      AimCase{"AirGunIgnoresGround", 1, {"Ground", "Air", "Ground"}, "Ground", 0},
                      AimCase{"AirGunTakesAir", 1, {"Ground", "Air", "Ground"}, "Air", 0.4},
                      AimCase{"GroundGunIgnoresAir", 0, {"Ground", "Air", "Ground"}, "Air", 0},
                      AimCase{"NoGun", 3, {"Ground", "Air", "Ground"}, "Ground", 0},
                      AimCase{"GunTheHeroDoesNotCarry", 2, {"Ground", "Air"}, "Ground", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeroGun, StopsWhileWalkingAndStartsAnIntervalAfterStopping) {
  Range r(0);
  r.host.Frames(2);
  HitLog* m = r.Monster("Ground", {0, 0, 5});
  r.host.Frames(60);
  ASSERT_FALSE(m->hits.empty());
  r.animator->SetBool("Move", true);
  // Taken before the next frame, so a shot fired on the very frame in which walking begins would
  // also fail the test.
  const size_t before = m->hits.size();
  r.host.Frames(1);
  EXPECT_FALSE(r.animator->GetBool("Attack"));
  EXPECT_FALSE(r.model(0)->activeSelf()) << "the gun is put away while walking";
  EXPECT_EQ(r.gun->attackTimer, 0);
  r.host.Frames(120);
  EXPECT_EQ(m->hits.size(), before) << "fired while walking";
  r.animator->SetBool("Move", false);
  const double stopped = Time::time;
  r.host.Frames(60);
  ASSERT_GT(m->hits.size(), before);
  // The count from before the walk is also the index of the first hit after it. A timer that kept
  // running during the walk would make this hit come early.
  EXPECT_NEAR(m->hits[before] - stopped, 0.5, 1.5 / 60);
}

TEST(HeroGun, TurnsTheHeroToTheFirstTargetPlusTheStanceYaw) {
  Range r(0);
  r.hero->transform.SetPosition({0, 0, 0});
  r.host.Frames(2);
  r.Monster("Ground", {5, 3, 5});  // up on something: the hero still turns only about y
  r.Monster("Ground", {-5, 0, 0});
  r.host.Frames(10);
  ASSERT_EQ(r.gun->targets.size(), 2u);
  const glm::vec3 e = r.hero->transform.eulerAngles();
  // The first monster lies at (5, 5) on the ground plane, a yaw of 45 degrees; the second would
  // give -90, so this also proves which one is faced. The remainder folds full turns away, so
  // 359.995 against 0 counts as -0.005.
  EXPECT_NEAR(std::remainder(e.y - (45 + r.gun->extraRot), 360.0f), 0, 0.01f);
  EXPECT_NEAR(std::remainder(e.x, 360.0f), 0, 0.01f);
  EXPECT_NEAR(std::remainder(e.z, 360.0f), 0, 0.01f);
}

TEST(HeroGun, ALeavingOrVanishingTargetDropsOutAndTheLastPutsTheGunAway) {
  Range r(0);
  r.host.Frames(2);
  HitLog* a = r.Monster("Ground", {3, 0, 0});
  HitLog* b = r.Monster("Ground", {0, 0, 3});
  r.host.Frames(2);
  ASSERT_EQ(r.gun->targets.size(), 2u);
  // The list holds the monster's root object, not the child whose volume was detected.
  EXPECT_EQ(r.gun->targets.front().get(), a->gameObject) << "in order of arrival";
  // A dying monster lifts its detection volume out of reach.
  b->gameObject->transform.Find("Detection Collider")->gameObject->GetComponent<CapsuleCollider>()->center = {0, 1000,
                                                                                                              0};
  r.host.Frames(2);
  ASSERT_EQ(r.gun->targets.size(), 1u);
  r.host.Frames(60);
  EXPECT_TRUE(r.animator->GetBool("Attack"));
  // Unlike the other monster, this one disappears without its volume first moving out of reach, so
  // the gun has to drop a target that no longer exists.
  r.engine.DestroyImmediate(a->gameObject);
  r.host.Frames(2);
  EXPECT_TRUE(r.gun->targets.empty());
  EXPECT_FALSE(r.animator->GetBool("Attack"));
  EXPECT_FALSE(r.model(0)->activeSelf());
}

// ---- the hero in a real battle ----

class HeroInBattle : public HeroBattle, public ::testing::WithParamInterface<int> {
 protected:
  int Gun() const override { return GetParam(); }
  // Counts plays since the last ClearRecordedPlays; each comparison adds 0 or 1.
  static int Shots() {
    int n = 0;
    for (const AudioPlay& p : RecordedPlays()) n += p.clip == "GunShot";
    return n;
  }
};

// The first monsters walk the road past the hero's starting place on it.
TEST_P(HeroInBattle, ShootsPassingGroundMonstersOnlyWithAGroundGun) {
  const int g = GetParam();
  PlayerAttack* weapon = Engine::Get().FindObjectOfType<PlayerAttack>();
  ASSERT_NE(weapon, nullptr);
  ClearRecordedPlays();
  float lowestHp = 1e9f;
  bool hurtByHero = false;
  float closest = 1e9f;  // how near a monster came: a gun that stays silent had its chance
  for (int i = 0; i < 60 * 40 && !hurtByHero; ++i) {
    Frames(1);
    for (MonsterController* m : Engine::Get().FindObjectsOfType<MonsterController>())
      closest = std::min(closest, Flat(m->transform().position(), HeroPos()));
    // Health is looked at only once a shot has been heard, so a monster hurt before the hero's
    // first shot does not end the loop early.
    if (Shots() > 0)
      for (MonsterController* m : Engine::Get().FindObjectsOfType<MonsterController>())
        if (m->currentHP < m->hitPoints) {
          hurtByHero = true;
          lowestHp = std::min(lowestHp, m->currentHP);
        }
  }
  const bool shoots = g == 0 || g == 2;  // level 1-1 brings ground monsters only
  // Gun 0's range is the yardstick for every parameter, because index 3 stands for no gun and has
  // no range of its own.
  EXPECT_LT(closest, content::HeroGuns()[0].attackRange) << "no monster came by";
  EXPECT_EQ(hurtByHero, shoots);
  EXPECT_EQ(Shots() > 0, shoots);
  if (shoots) {
    EXPECT_LT(lowestHp, 1e9f);
  }
}

// A new player's hero carries no gun (index 3): the HUD and the end table say
// so instead of showing a hero who never fires.
TEST_P(HeroInBattle, TheGunSlotNamesTheGunOrSaysThereIsNone) {
  const int g = GetParam();
  PlayerAttack* weapon = Engine::Get().FindObjectOfType<PlayerAttack>();
  ASSERT_TRUE(weapon && weapon->gunSlot);
  EXPECT_TRUE(weapon->gunSlot->gameObject->activeInHierarchy());
  EXPECT_EQ(weapon->gunSlot->text, g < 3 ? "Hero's gun: " + std::string(content::HeroGuns()[g].name)
                                         : std::string("Hero's gun: none"));
  const std::string names = BattleLedger::MakeTable().names;
  EXPECT_EQ(names.find("Hero (no gun)") != std::string::npos, g == 3) << names;
  // This holds with or without a gun, since "Hero (no gun)" also begins with "Hero"; the row must
  // start a line of its own.
  EXPECT_NE(names.find("\nHero"), std::string::npos) << names;
}

INSTANTIATE_TEST_SUITE_P(Guns, HeroInBattle, ::testing::Values(0, 1, 2, 3));

class HeroWalkingPast : public HeroBattle {
 protected:
  int Gun() const override { return 0; }
  static int Shots() {
    int n = 0;
    for (const AudioPlay& p : RecordedPlays()) n += p.clip == "GunShot";
    return n;
  }
};

TEST_F(HeroWalkingPast, HoldsFireWhileWalkingAndResumesOnArrival) {
  PlayerAttack* weapon = Engine::Get().FindObjectOfType<PlayerAttack>();
  ASSERT_NE(weapon, nullptr);
  ClearRecordedPlays();
  for (int i = 0; i < 60 * 40 && Shots() == 0; ++i) Frames(1);
  ASSERT_GT(Shots(), 0) << "no monster came by";
  // Walk to a road spot near the tower, where the monsters are going.
  glm::vec2 p;
  // The spot must be more than 6 units away so that the walk lasts long enough to observe, and
  // within 25 of the origin to stay near the monsters' goal.
  ASSERT_TRUE(FindSpot(
      [&](const RaycastHit& h, glm::vec2) {
        return IsRoad(h) && Flat(h.point, HeroPos()) > 6 && Flat(h.point, {0, 0, 0}) < 25;
      },
      &p));
  Tap(p);
  Frames(2);  // a bullet that left just before is still heard
  const int before = Shots();
  int walkingFrames = 0;
  // Moving is tested before the frame is stepped, so the checks inside also cover the frame on
  // which the hero arrives. The limit of 600 frames keeps a stuck hero from hanging the test.
  while (Moving() && walkingFrames < 60 * 10) {
    Frames(1);
    ++walkingFrames;
    EXPECT_EQ(Shots(), before) << "fired while walking";
    EXPECT_FALSE(weapon->guns[0]->activeSelf());
  }
  ASSERT_GT(walkingFrames, 10) << "the hero did not walk";
  ASSERT_FALSE(Moving()) << "the hero never arrived";
  const double arrived = Time::time;
  for (int i = 0; i < 60 * 20 && Shots() == before; ++i) Frames(1);
  ASSERT_GT(Shots(), before) << "no shot after arriving";
  // Only a lower bound is possible here, because a monster may come into range well after the hero
  // arrives.
  EXPECT_GE(Time::time - arrived, 0.5 - 1.5 / 60) << "the first shot after stopping waits one interval";
}

// ---- the gun gauges ----

struct DialCase {
  const char* name;
  // The list's vertical position selects which set of gauges rises. The cases 450 and 451 sit on
  // either side of a border: 450 still belongs to the second gun.
  float listY;
  float expected[3];  // speed gauges of the three sets after 100 frames from 20
};

class HeroGunDials : public ::testing::TestWithParam<DialCase> {};

TEST_P(HeroGunDials, TheShownGunsGaugesRiseByTwoAFrameToTheirCaps) {
  Engine engine;
  HeadlessHost host;
  GameObject* canvas = content::UiCanvas(engine.activeScene());
  GameObject* list = content::UiRect("GunList", &canvas->transform, {0.5f, 0.5f}, {0, 0}, {300, 900});
  auto* listRT = list->GetComponent<ui::RectTransform>();
  WeaponSkills* skills = content::AddGunDials(&canvas->transform, listRT);
  ASSERT_NE(skills, nullptr);
  RadialDial* speed[3] = {skills->s1, skills->s2, skills->s3};
  for (RadialDial* d :
       {skills->s1, skills->r1, skills->d1, skills->s2, skills->r2, skills->d2, skills->s3, skills->r3, skills->d3}) {
    ASSERT_NE(d, nullptr);
    d->value = 20;
  }
  listRT->anchoredPosition.y = GetParam().listY;
  // At two a frame, 100 frames are far more than the 80 needed to go from 20 to the highest cap of
  // 100, so the shown set ends at its cap and the others at 0.
  host.Frames(100);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(speed[k]->value, GetParam().expected[k]) << "set " << k + 1;
  // The gauges draw what they hold.
  EXPECT_FLOAT_EQ(skills->s1->fill->fillAmount, GetParam().expected[0] / 100);
}

INSTANTIATE_TEST_SUITE_P(ListPositions, HeroGunDials,
                         ::testing::Values(DialCase{"FirstGun", 150, {80, 0, 0}},
                                           DialCase{"SecondGun", 450, {0, 100, 0}},
                                           DialCase{"ThirdGun", 451, {0, 0, 40}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeroGunDialsAlone, AGaugeOneBelowItsCapStopsAtTheCapAndAHiddenSetIsLeftAlone) {
  Engine engine;
  HeadlessHost host;
  GameObject* canvas = content::UiCanvas(engine.activeScene());
  auto* listRT = content::UiRect("GunList", &canvas->transform, {0.5f, 0.5f}, {0, 0}, {300, 900})
                     ->GetComponent<ui::RectTransform>();
  WeaponSkills* skills = content::AddGunDials(&canvas->transform, listRT);
  // One step of two would reach 81, past the cap of 80, and the damage gauge would go from 62 to
  // 64, past 62.5; both must be cut to the cap exactly.
  skills->s1->value = 79;
  skills->d1->value = 62;
  // Only the speed gauge is hidden. The range gauge r2 stays active, yet it must keep its 30 as
  // well, because the speed gauge decides for its whole set.
  skills->s2->gameObject->SetActive(false);
  skills->s2->value = 50;
  skills->r2->value = 30;
  listRT->anchoredPosition.y = 0;
  host.Frames(1);
  EXPECT_FLOAT_EQ(skills->s1->value, 80);
  EXPECT_FLOAT_EQ(skills->d1->value, 62.5f);
  EXPECT_FLOAT_EQ(skills->s2->value, 50);
  EXPECT_FLOAT_EQ(skills->r2->value, 30) << "a set whose speed gauge is hidden is not handled";
}

// Every gun the workshop offers is one the hero carries, with the gauges' proportions.
TEST(HeroGunStats, GaugeCapsAreEachStatOverTheBestGunsValue) {
  const auto& guns = content::HeroGuns();
  // The best value is taken for each stat separately, so the three may come from different guns.
  // Speeds of 2, 2.5 and 1 would give caps of 80, 100 and 40.
  float best[3] = {0, 0, 0};
  for (const auto& g : guns) {
    best[0] = std::max(best[0], g.attackSpeed);
    best[1] = std::max(best[1], g.attackRange);
    best[2] = std::max(best[2], g.damage);
  }
  for (int k = 0; k < 3; ++k) {
    const float v[3] = {guns[k].attackSpeed, guns[k].attackRange, guns[k].damage};
    // kCaps is indexed by gun, then by speed, range and damage in that order. Changing a gun's
    // stats without updating the table fails here, and raising a best value shifts the caps of the
    // other guns too.
    for (int s = 0; s < 3; ++s) EXPECT_FLOAT_EQ(100 * v[s] / best[s], WeaponSkills::kCaps[k][s]) << k << "," << s;
  }
}

}  // namespace
}  // namespace gh::hero_test
