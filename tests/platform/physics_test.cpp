/*
 * Exercises trigger contacts, shape overlap, raycasts, overlap queries and the character
 * controller through a real Engine. The fixture offers helpers for a turret-like range and a
 * monster-like body, and the Recorder and TargetList components turn trigger events into logs that
 * tests compare. The usual path is to place or change objects, call StepPhysics so that at least
 * one physics step runs, and read g_log or the contact count. A pair makes contact only if one
 * side is a trigger and one side has a body. The log is global, so it is cleared before each test.
 */
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/behaviour.h"
#include "platform/camera.h"
#include "platform/engine.h"

namespace gh {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Every trigger event any Recorder heard, as "receiver>enter>other" or "receiver>exit>other".
std::vector<std::string> g_log;

// Logs the event first and then runs the optional hook, so the entry is there even when the hook
// destroys one of the objects.
class Recorder : public Behaviour {
 public:
  std::function<void(Collider&)> onEnter, onExit;
  void OnTriggerEnter(Collider& other) override {
    g_log.push_back(gameObject->name + ">enter>" + other.gameObject->name);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override {
    g_log.push_back(gameObject->name + ">exit>" + other.gameObject->name);
    if (onExit) onExit(other);
  }
};

// Keeps monster roots in order of arrival, as the turrets and the hero's gun do.
class TargetList : public Behaviour {
 public:
  std::vector<Ref<GameObject>> targets;
  // Step number of each tagged exit, added whether or not the root was still in the list.
  std::vector<uint64_t> exitSteps;
  void OnTriggerEnter(Collider& other) override {
    // Expects the tagged collider on a child object, as Monster builds it, since the parent is
    // dereferenced.
    if (other.gameObject->CompareTag("Ground")) targets.push_back(other.transform().parent()->gameObject);
  }
  void OnTriggerExit(Collider& other) override {
    if (!other.gameObject->CompareTag("Ground")) return;
    GameObject* root = other.transform().parent()->gameObject;
    auto it = std::find_if(targets.begin(), targets.end(), [&](const Ref<GameObject>& r) { return r == root; });
    if (it != targets.end()) targets.erase(it);
    exitSteps.push_back(Physics::stepCount());
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }

  // Runs frames until at least one more physics step has run.
  void StepPhysics() {
    // One frame can pass without a physics step, so this watches the step counter and gives up
    // after 10 frames. The fatal assertion only leaves this helper; the calling test carries on.
    uint64_t before = Physics::stepCount();
    for (int i = 0; i < 10 && Physics::stepCount() == before; ++i) engine.Step(kDt);
    ASSERT_GT(Physics::stepCount(), before) << "no physics step ran";
  }

  GameObject* Obj(const std::string& name, glm::vec3 pos = glm::vec3(0), Transform* parent = nullptr) {
    GameObject* o = NewObject(name, parent);
    // Set after parenting, so pos is relative to the parent when there is one.
    o->transform.localPosition = pos;
    return o;
  }

  // A turret-like range: kinematic body, sphere trigger on the root.
  GameObject* Range(const std::string& name, glm::vec3 pos, float radius) {
    GameObject* o = Obj(name, pos);
    auto* s = o->AddComponent<SphereCollider>();
    s->radius = radius;
    s->isTrigger = true;
    // The body lets this trigger pair with colliders that have none. Being kinematic and free of
    // gravity, it stays where the test puts it.
    auto* rb = o->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    return o;
  }

  // A monster-like body: root with an attack sphere, child "Detection Collider" capsule.
  GameObject* Monster(const std::string& name, glm::vec3 pos, CapsuleCollider** capsuleOut = nullptr) {
    GameObject* root = Obj(name, pos);
    root->layer = LayerMask::IgnoreRaycast;
    // Created before the capsule, and events come in creation order, so a range hears about the
    // root before the child: m enters ahead of m.det.
    auto* attack = root->AddComponent<SphereCollider>();
    attack->isTrigger = true;
    attack->radius = 1.5f;
    GameObject* det = Obj(name + ".det");
    auto* cap = det->AddComponent<CapsuleCollider>();
    det->tag = "Ground";
    det->layer = LayerMask::IgnoreRaycast;
    // False keeps the child's local pose, so it lands on the root's position wherever that is.
    det->transform.SetParent(&root->transform, false);
    cap->isTrigger = true;
    cap->center = glm::vec3(0, 1, 0);
    if (capsuleOut) *capsuleOut = cap;
    return root;
  }

  // The prefix search is anchored at position 0, and the added '>' keeps a receiver named turret
  // from also matching turret0.
  std::vector<std::string> LogOf(const std::string& receiver) const {
    std::vector<std::string> out;
    for (const auto& l : g_log)
      if (l.rfind(receiver + ">", 0) == 0) out.push_back(l);
    return out;
  }

  Engine engine;
};

using Strings = std::vector<std::string>;

TEST_F(PhysicsTest, TriggerEntersOnceStaysQuietAndLeavesOnce) {
  GameObject* turret = Range("turret", {0, 0, 0}, 3);
  turret->AddComponent<Recorder>();
  GameObject* walker = Obj("walker", {10, 0, 0});
  walker->AddComponent<CapsuleCollider>();  // upright, radius 0.5, no body
  walker->AddComponent<Recorder>();

  StepPhysics();
  EXPECT_TRUE(g_log.empty());

  walker->transform.localPosition = {3.2f, 0, 0};  // capsule surface 2.7 from the centre
  StepPhysics();
  // Both objects hear the event, the one created first ahead of the other.
  EXPECT_EQ(g_log, (Strings{"turret>enter>walker", "walker>enter>turret"}));

  // Thirty moves of 0.1 take the walker from 3.2 to about 0.2, still inside the range of 3, so no
  // new event may come.
  for (int i = 0; i < 30; ++i) {
    walker->transform.localPosition.x -= 0.1f;  // moving about inside
    engine.Step(kDt);
  }
  EXPECT_EQ(g_log.size(), 2u) << "no repeats while overlapping";

  walker->transform.localPosition = {3.6f, 0, 0};  // 3.1 away: out
  StepPhysics();
  EXPECT_EQ(g_log, (Strings{"turret>enter>walker", "walker>enter>turret", "turret>exit>walker", "walker>exit>turret"}));
  for (int i = 0; i < 10; ++i) engine.Step(kDt);
  EXPECT_EQ(g_log.size(), 4u);

  walker->transform.localPosition = {0, 0, 0};
  StepPhysics();
  EXPECT_EQ(LogOf("turret"), (Strings{"turret>enter>walker", "turret>exit>walker", "turret>enter>walker"}));
}

TEST_F(PhysicsTest, TriggerEventsComeInCreationOrderExitsFirst) {
  GameObject* turret = Range("turret", {0, 0, 0}, 2);
  turret->AddComponent<Recorder>();
  // Created a, b, c but lying c, b, a along x, so sorting by position would reverse them.
  std::vector<GameObject*> walkers;
  for (const char* n : {"a", "b", "c"}) {
    GameObject* w = Obj(n, {50, 0, 0});
    w->AddComponent<SphereCollider>()->radius = 0.5f;
    walkers.push_back(w);
  }
  // Runs a step while all three are away, so the next step sees them arrive together and its order
  // is what gets checked.
  StepPhysics();
  walkers[0]->transform.localPosition = {1.0f, 0, 0};
  walkers[1]->transform.localPosition = {0.0f, 0, 0};
  walkers[2]->transform.localPosition = {-1.0f, 0, 0};
  StepPhysics();
  EXPECT_EQ(LogOf("turret"), (Strings{"turret>enter>a", "turret>enter>b", "turret>enter>c"}));

  g_log.clear();
  walkers[1]->transform.localPosition = {50, 0, 0};  // b leaves
  GameObject* d = Obj("d", {0, 0, 1});               // while a newer one arrives
  d->AddComponent<SphereCollider>();
  walkers[0]->transform.localPosition = {50, 0, 0};  // and a leaves too
  StepPhysics();
  // Exits come before the enter, and in the order a and b were created, although b was moved
  // first.
  EXPECT_EQ(LogOf("turret"), (Strings{"turret>exit>a", "turret>exit>b", "turret>enter>d"}));
}

TEST_F(PhysicsTest, WhoHearsTriggerEvents) {
  // No body on either side: nothing.
  GameObject* bare = Obj("bare", {0, 0, 0});
  auto* bs = bare->AddComponent<SphereCollider>();
  bs->isTrigger = true;
  bare->AddComponent<Recorder>();
  GameObject* other = Obj("other", {0.5f, 0, 0});
  other->AddComponent<SphereCollider>();
  other->AddComponent<Recorder>();

  // Body on the root, trigger on a child: the child and the body's object both hear it,
  // and the root's own solid child never pairs with its sibling trigger.
  GameObject* hero = Obj("hero", {20, 0, 0});
  hero->AddComponent<Rigidbody>()->isKinematic = true;
  hero->AddComponent<Recorder>();
  GameObject* gun = Obj("gun", {0, 0, 0}, &hero->transform);
  auto* gs = gun->AddComponent<SphereCollider>();
  gs->isTrigger = true;
  gs->radius = 2;
  gun->AddComponent<Recorder>();
  GameObject* hull = Obj("hull", {0, 0, 0}, &hero->transform);
  hull->AddComponent<BoxCollider>();
  hull->AddComponent<Recorder>();
  // Far enough in to touch both the gun's sphere and the hull: its near side is at x = 20.35.
  GameObject* enemy = Obj("enemy", {20.6f, 0, 0});
  auto* es = enemy->AddComponent<SphereCollider>();
  es->isTrigger = true;
  es->radius = 0.25f;
  enemy->AddComponent<Recorder>();

  // Two solids with bodies: no trigger, nothing.
  GameObject* s1 = Obj("s1", {-20, 0, 0});
  s1->AddComponent<BoxCollider>();
  s1->AddComponent<Rigidbody>();
  s1->AddComponent<Recorder>();
  GameObject* s2 = Obj("s2", {-20.5f, 0, 0});
  s2->AddComponent<BoxCollider>();
  s2->AddComponent<Rigidbody>();

  StepPhysics();
  // Sorted because this test asks who hears an event, not in what order. The hero appears twice,
  // once for the gun's pair with the enemy and once for the hull's.
  std::vector<std::string> sorted = g_log;
  std::sort(sorted.begin(), sorted.end());
  // The enemy's trigger overlaps the gun's trigger and the solid hull, both on the hero's body.
  EXPECT_EQ(sorted, (Strings{"enemy>enter>gun", "enemy>enter>hull", "gun>enter>enemy", "hero>enter>enemy",
                             "hero>enter>enemy", "hull>enter>enemy"}));
  EXPECT_TRUE(LogOf("bare").empty());
  EXPECT_TRUE(LogOf("other").empty());
  EXPECT_TRUE(LogOf("s1").empty());
}

TEST_F(PhysicsTest, WaysOfLeavingEndTheContactAtTheNextStep) {
  struct Case {
    const char* name;
    std::function<void(GameObject* root, CapsuleCollider* cap)> leave;
    bool walkerHearsExit;  // the walker's own object stays active
  };
  const Case cases[] = {
      {"moved far away",
       [](GameObject* r, CapsuleCollider*) {
         r->transform.localPosition = {0, 0, 500};
       },
       true},
      {"centre moved up",
       [](GameObject*, CapsuleCollider* c) {
         // The object stays in place and only the volume moves, so watching transforms alone would
         // miss it.
         c->center = {0, 1000, 0};
       },
       true},
      {"collider disabled", [](GameObject*, CapsuleCollider* c) { c->enabled = false; }, true},
      {"capsule object deactivated", [](GameObject*, CapsuleCollider* c) { c->gameObject->SetActive(false); }, false},
      {"root deactivated", [](GameObject* r, CapsuleCollider*) { r->SetActive(false); }, false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    g_log.clear();
    GameObject* turret = Range("turret", {0, 0, 0}, 3);
    turret->AddComponent<Recorder>();
    CapsuleCollider* cap = nullptr;
    GameObject* monster = Monster("m", {2, 0, 0}, &cap);
    cap->gameObject->AddComponent<Recorder>();
    StepPhysics();
    ASSERT_EQ(LogOf("turret"), (Strings{"turret>enter>m", "turret>enter>m.det"}));

    g_log.clear();
    tc.leave(monster, cap);
    EXPECT_TRUE(g_log.empty()) << "nothing before the step";
    StepPhysics();
    Strings turretLog = LogOf("turret");
    // Only the capsule's exit is counted, because moving or deactivating the root also ends the
    // contact of its attack sphere and adds another line.
    EXPECT_TRUE(std::count(turretLog.begin(), turretLog.end(), "turret>exit>m.det") == 1);
    // A disabled collider's object still hears the exit; an object that is inactive, itself or
    // through its parent, does not.
    EXPECT_EQ(LogOf("m.det").size(), tc.walkerHearsExit ? 1u : 0u);
    for (int i = 0; i < 10; ++i) engine.Step(kDt);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "turret>exit>m.det"), 1);

    // The engine is shared by all cases, so the scene is torn down at once and the empty contact
    // count shows nothing carries over into the next.
    engine.DestroyImmediate(turret);
    engine.DestroyImmediate(monster);
    StepPhysics();
    EXPECT_EQ(Physics::contactCount(), 0u);
  }
}

// Volumes that stay put keep their contacts from step to step without a new test; each
// kind of change below must still be noticed.
TEST_F(PhysicsTest, UnmovedContactsNoticeEveryKindOfChange) {
  struct Scene {
    GameObject* top;     // a plain ancestor of the range, a few levels up
    GameObject* holder;  // the range's object
    SphereCollider* range;
    // Null in the cases that start without a body; the change that removes the body runs only
    // where there is one.
    Rigidbody* body;
    GameObject* walker;   // solid, no body: pairs only with a bodied trigger
    GameObject* carrier;  // an unrelated object with a body of its own
  };
  struct Case {
    const char* name;
    int depth;          // objects between top and holder
    bool bodyOnHolder;  // otherwise the range starts without a body
    bool near;          // the walker within reach of the range
    bool contactBefore;
    std::function<void(Scene&)> change;
    bool contactAfter;
  };
  // The range's centre is at x = 0.5. A radius of 0.5 reaches 1.0, short of the near walker's face
  // at 1.7; a radius of 4 reaches 4.5, past the far face at 2.7. Scaling top by 3 moves the centre
  // to 1.5 and makes the radius 6, so the range reaches 7.5.
  const Case cases[] = {
      {"range shrinks", 0, true, true, true, [](Scene& s) { s.range->radius = 0.5f; }, false},
      {"range grows", 0, true, false, false, [](Scene& s) { s.range->radius = 4; }, true},
      {"range moved by its parent", 0, true, true, true, [](Scene& s) { s.top->transform.localPosition.z = 20; },
       false},
      {"range moved by a far ancestor", 4, true, true, true, [](Scene& s) { s.top->transform.localPosition.z = 20; },
       false},
      {"range turned by an ancestor", 1, true, true, true,
       [](Scene& s) {
         // The half turn takes the centre from x = 0.5 to -0.5, so the reach drops from 2.5 to 1.5
         // and the face at 1.7 is out.
         s.top->transform.SetLocalEulerAngles({0, 180, 0});
       },
       false},
      {"range scaled by an ancestor", 1, true, false, false,
       [](Scene& s) { s.top->transform.localScale = glm::vec3(3); }, true},
      {"body removed", 0, true, true, true, [](Scene& s) { s.holder->RemoveComponent(s.body); }, false},
      {"trigger turned off", 0, true, true, true, [](Scene& s) { s.range->isTrigger = false; }, false},
      {"put under a body without moving", 0, false, true, false,
       [](Scene& s) { s.holder->transform.SetParent(&s.carrier->transform, true); }, true},
      {"body added", 0, false, true, false, [](Scene& s) { s.holder->AddComponent<Rigidbody>(); }, true},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Scene s;
    s.top = Obj("top", {0, 0, 0});
    Transform* parent = &s.top->transform;
    for (int i = 0; i < tc.depth; ++i) parent = &Obj("level", {0, 0, 0}, parent)->transform;
    s.holder = Obj("holder", {0.5f, 0, 0}, parent);  // off the axis, so turning moves it
    s.range = s.holder->AddComponent<SphereCollider>();
    s.range->isTrigger = true;
    s.range->radius = 2;
    s.body = tc.bodyOnHolder ? s.holder->AddComponent<Rigidbody>() : nullptr;
    s.walker = Obj("walker", {tc.near ? 2.2f : 3.2f, 0, 0});  // its face at 1.7 or 2.7; the range reaches 2.5
    s.walker->AddComponent<BoxCollider>();
    s.carrier = Obj("carrier", {50, 0, 0});
    s.carrier->AddComponent<Rigidbody>();
    // Several steps with nothing moving, so that the contact is one carried over from step to step
    // when the change comes.
    for (int i = 0; i < 3; ++i) StepPhysics();
    ASSERT_EQ(Physics::contactCount(), tc.contactBefore ? 1u : 0u);
    tc.change(s);
    StepPhysics();
    EXPECT_EQ(Physics::contactCount(), tc.contactAfter ? 1u : 0u);
    // A second step after the change checks that the new state lasts once the volumes are at rest
    // again.
    StepPhysics();
    EXPECT_EQ(Physics::contactCount(), tc.contactAfter ? 1u : 0u) << "and it stays so";
    engine.DestroyImmediate(s.top);  // the holder goes with top or carrier
    engine.DestroyImmediate(s.walker);
    engine.DestroyImmediate(s.carrier);
  }
}

TEST_F(PhysicsTest, DyingMonsterLeavesEveryRangeInTheSameStep) {
  CapsuleCollider* cap = nullptr;
  GameObject* monster = Monster("monster", {0, 0, 0}, &cap);
  monster->transform.localScale = glm::vec3(2.0f);
  std::vector<TargetList*> turrets;
  // Four spots are 6 units from the monster and the last is about 5.66, so all lie within the
  // radius of 6.5.
  const glm::vec3 spots[] = {{6, 0, 0}, {-6, 0, 0}, {0, 0, 6}, {0, 0, -6}, {4, 0, 4}};
  for (size_t i = 0; i < std::size(spots); ++i) {
    GameObject* t = Range("turret" + std::to_string(i), spots[i], 6.5f);
    turrets.push_back(t->AddComponent<TargetList>());
  }
  StepPhysics();
  for (TargetList* t : turrets) {
    // Each range touches the monster's attack sphere as well, but only the capsule's object is
    // tagged Ground, so one target is listed.
    ASSERT_EQ(t->targets.size(), 1u);
    EXPECT_TRUE(t->targets[0] == monster);
  }

  // What the monster does when it dies: capsule far above the field, body gone 1.7 s later.
  cap->center = glm::vec3(0, 1000, 0);
  Destroy(monster, 1.7f);
  StepPhysics();
  uint64_t step = Physics::stepCount();
  for (TargetList* t : turrets) {
    EXPECT_TRUE(t->targets.empty());
    ASSERT_EQ(t->exitSteps.size(), 1u);
    EXPECT_EQ(t->exitSteps[0], step) << "every range loses the monster in the same step";
  }

  Ref<GameObject> body = monster;
  double until = Time::time + 2.0;
  while (Time::time < until) engine.Step(kDt);
  EXPECT_FALSE(body) << "destroyed 1.7 s after its death";
  // The attack sphere leaves the ranges now, but it is not tagged; the capsule left long ago and
  // must not be reported again.
  for (TargetList* t : turrets) EXPECT_EQ(t->exitSteps.size(), 1u) << "no second leave at destruction";
}

TEST_F(PhysicsTest, DestroyedObjectLeavesAtOnceAndSurvivorsCanStillReadIt) {
  GameObject* turret = Range("turret", {0, 0, 0}, 3);
  auto* list = turret->AddComponent<TargetList>();
  // Copies of what the handler read, because the collider is gone by the time the checks run.
  std::string seenTag, seenParent;
  auto* rec = turret->AddComponent<Recorder>();
  rec->onExit = [&](Collider& other) {
    seenTag = other.gameObject->tag;
    if (Transform* p = other.transform().parent()) seenParent = p->gameObject->name;
  };
  GameObject* monster = Monster("monster", {1, 0, 0});
  // The monster's own handlers must hear nothing while it goes.
  monster->transform.GetChild(0)->gameObject->AddComponent<Recorder>();
  StepPhysics();
  ASSERT_EQ(list->targets.size(), 1u);
  size_t contacts = Physics::contactCount();
  ASSERT_EQ(contacts, 2u);  // range with attack sphere and with capsule

  g_log.clear();
  Destroy(monster);
  engine.Step(kDt);  // destroyed at the end of this frame
  EXPECT_TRUE(list->targets.empty());
  EXPECT_EQ(seenTag, "Ground");
  EXPECT_EQ(seenParent, "monster");
  EXPECT_EQ(Physics::contactCount(), 0u);
  // The turret hears both volumes go as part of the destruction, without waiting for another
  // physics step, and the monster's own recorder stays silent.
  EXPECT_EQ(g_log, (Strings{"turret>exit>monster", "turret>exit>monster.det"}));
  StepPhysics();
  StepPhysics();
  EXPECT_EQ(g_log.size(), 2u);

  // The other way round: the body's object goes, the walkers inside hear it leave.
  GameObject* walker = Obj("walker", {0, 0, 0});
  walker->AddComponent<CapsuleCollider>();
  walker->AddComponent<Recorder>();
  StepPhysics();
  g_log.clear();
  Destroy(turret);
  engine.Step(kDt);
  EXPECT_EQ(g_log, (Strings{"walker>exit>turret"}));
}

TEST_F(PhysicsTest, HandlersMayDestroyDisableAndAddMidDispatch) {
  GameObject* turret = Range("turret", {0, 0, 0}, 3);
  auto* rec = turret->AddComponent<Recorder>();
  std::vector<GameObject*> walkers;
  // All start at x = 50 and are moved in together, so their enters wait in one dispatch while the
  // hook changes the scene.
  for (const char* n : {"a", "b", "c", "d"}) {
    GameObject* w = Obj(n, {50, 0, 0});
    w->AddComponent<SphereCollider>();
    w->AddComponent<Recorder>();
    walkers.push_back(w);
  }
  GameObject* spawned = nullptr;
  rec->onEnter = [&](Collider& other) {
    const std::string& n = other.gameObject->name;
    if (n == "a") {
      engine.DestroyImmediate(walkers[1]);  // b's enter is still pending
      walkers[1] = nullptr;
      walkers[2]->GetComponent<SphereCollider>()->enabled = false;  // c still arrives this step
      // Added during the dispatch, so it makes no contact until the next step.
      spawned = Obj("spawned", {0, 0, 0});
      spawned->AddComponent<SphereCollider>();
    }
    if (n == "d") Destroy(other.gameObject);
  };
  for (GameObject* w : walkers) w->transform.localPosition = {0, 0, 0};
  StepPhysics();
  // b went before its turn; d's deferred destroy ended its contact at the end of that frame.
  EXPECT_EQ(LogOf("turret"), (Strings{"turret>enter>a", "turret>enter>c", "turret>enter>d", "turret>exit>d"}));
  EXPECT_EQ(LogOf("a"), (Strings{"a>enter>turret"}));
  // d is the one destroyed, so the turret hears the exit but d itself does not.
  EXPECT_EQ(LogOf("d"), (Strings{"d>enter>turret"}));

  g_log.clear();
  StepPhysics();
  Strings turretLog = LogOf("turret");
  // c leaves (disabled), the one added mid-dispatch enters.
  EXPECT_EQ(turretLog, (Strings{"turret>exit>c", "turret>enter>spawned"}));
  EXPECT_EQ(Physics::contactCount(), 2u);  // a and spawned
}

// World-space shapes, compared exactly at their edges (touching counts as overlap).
struct VolumeDef {
  enum Kind { Sphere, Capsule, Box } kind;
  glm::vec3 pos{0.0f};
  glm::vec3 eulerDeg{0.0f};
  glm::vec3 scale{1.0f};
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  // Measured end to end with both caps included: a height of 2 and a radius of 0.5 leave a core
  // segment of length 1.
  float height = 2.0f;
  // Axis the capsule lies along in its own frame: 0 for x, 1 for y.
  int direction = 1;
  glm::vec3 size{1.0f};
};

VolumeDef SphereAt(glm::vec3 p, float r) {
  VolumeDef s{VolumeDef::Sphere};
  s.pos = p;
  s.radius = r;
  return s;
}
VolumeDef CapsuleAt(glm::vec3 p, float r, float h, int dir = 1) {
  VolumeDef s{VolumeDef::Capsule};
  s.pos = p;
  s.radius = r;
  s.height = h;
  s.direction = dir;
  return s;
}
VolumeDef BoxAt(glm::vec3 p, glm::vec3 size) {
  VolumeDef s{VolumeDef::Box};
  s.pos = p;
  s.size = size;
  return s;
}
// Takes and returns the definition by value, so these modifiers nest, as in Turned(Centred(...),
// ...), and leave the original alone.
VolumeDef Turned(VolumeDef s, glm::vec3 euler) {
  s.eulerDeg = euler;
  return s;
}
VolumeDef Scaled(VolumeDef s, glm::vec3 scale) {
  s.scale = scale;
  return s;
}
VolumeDef Centred(VolumeDef s, glm::vec3 c) {
  s.center = c;
  return s;
}

// The caller gets the collider and has to destroy its gameObject before the next case, or the
// shape stays in the shared engine.
Collider* Build(const VolumeDef& def) {
  GameObject* o = NewObject("shape");
  o->transform.localPosition = def.pos;
  o->transform.SetLocalEulerAngles(def.eulerDeg);
  o->transform.localScale = def.scale;
  switch (def.kind) {
    case VolumeDef::Sphere: {
      auto* c = o->AddComponent<SphereCollider>();
      c->center = def.center;
      c->radius = def.radius;
      return c;
    }
    case VolumeDef::Capsule: {
      auto* c = o->AddComponent<CapsuleCollider>();
      c->center = def.center;
      c->radius = def.radius;
      c->height = def.height;
      c->direction = def.direction;
      return c;
    }
    case VolumeDef::Box: {
      auto* c = o->AddComponent<BoxCollider>();
      c->center = def.center;
      c->size = def.size;
      return c;
    }
  }
  return nullptr;
}

TEST_F(PhysicsTest, OverlapAtTheEdges) {
  struct Case {
    const char* name;
    VolumeDef a, b;
    bool overlap;
  };
  const float e = 0.01f;
  const glm::vec3 unit(1.0f);
  // Edges follow from the sizes. A 0.5 sphere scaled by 3 has radius 1.5 and meets a unit sphere
  // at 2.5. A sphere at (1.70, 1.70, 1.70) is 0.70 times the root of 3, about 1.212, from the box
  // corner, inside its radius of 1.22; at 1.72 the distance is 1.247. A side-2 box turned 45
  // degrees has its corner at 1.414, so a 0.5 sphere touches up to 1.914, between 1.9 and 1.93.
  const Case cases[] = {
      {"spheres just touching inside", SphereAt({0, 0, 0}, 1), SphereAt({2 - e, 0, 0}, 1), true},
      {"spheres just apart", SphereAt({0, 0, 0}, 1), SphereAt({2 + e, 0, 0}, 1), false},
      {"sphere radius grows with the largest scale axis", Scaled(SphereAt({0, 0, 0}, 0.5f), {1, 3, 1}),
       SphereAt({2.5f - e, 0, 0}, 1), true},
      {"sphere scaled, just apart", Scaled(SphereAt({0, 0, 0}, 0.5f), {1, 3, 1}), SphereAt({2.5f + e, 0, 0}, 1), false},
      {"sphere beside the capsule's side", Centred(CapsuleAt({0, 0, 0}, 0.5f, 2), {0, 1, 0}),
       SphereAt({1.5f - e, 1, 0}, 1), true},
      {"sphere just off the capsule's side", Centred(CapsuleAt({0, 0, 0}, 0.5f, 2), {0, 1, 0}),
       SphereAt({1.5f + e, 1, 0}, 1), false},
      {"sphere over the capsule's top", Centred(CapsuleAt({0, 0, 0}, 0.5f, 2), {0, 1, 0}), SphereAt({0, 3 - e, 0}, 1),
       true},
      {"sphere just over the capsule's top", Centred(CapsuleAt({0, 0, 0}, 0.5f, 2), {0, 1, 0}),
       SphereAt({0, 3 + e, 0}, 1), false},
      {"sphere off the capsule's top, diagonal", Centred(CapsuleAt({0, 0, 0}, 0.5f, 2), {0, 1, 0}),
       SphereAt({1.2f, 2.7f, 0}, 1), false},  // bounds overlap, the cap does not reach
      {"lying capsule's end", CapsuleAt({0, 0, 0}, 0.5f, 4, 0), SphereAt({3 - e, 0, 0}, 1), true},
      {"lying capsule's end, apart", CapsuleAt({0, 0, 0}, 0.5f, 4, 0), SphereAt({3 + e, 0, 0}, 1), false},
      {"capsule's length scales with its own axis", Scaled(CapsuleAt({0, 0, 0}, 0.5f, 2), {1, 2, 1}),
       SphereAt({0, 2.5f - e, 0}, 0.5f), true},
      {"capsule's radius scales with the cross axes", Scaled(CapsuleAt({0, 0, 0}, 0.5f, 2), {1, 1, 3}),
       SphereAt({2 - e, 0, 0}, 0.5f), true},
      {"crossed capsules", CapsuleAt({0, 0, 0}, 0.5f, 4, 0), CapsuleAt({0, 0, 1 - e}, 0.5f, 4, 1), true},
      {"crossed capsules apart", CapsuleAt({0, 0, 0}, 0.5f, 4, 0), CapsuleAt({0, 0, 1 + e}, 0.5f, 4, 1), false},
      {"parallel capsules apart", CapsuleAt({0, 0, 0}, 0.5f, 4), CapsuleAt({1 + e, 1, 0}, 0.5f, 4), false},
      {"sphere at a box face", BoxAt({0, 0, 0}, {2, 2, 2}), SphereAt({2 - e, 0, 0}, 1), true},
      {"sphere off a box face", BoxAt({0, 0, 0}, {2, 2, 2}), SphereAt({2 + e, 0, 0}, 1), false},
      {"sphere near a box corner", BoxAt({0, 0, 0}, {2, 2, 2}), SphereAt({1.70f, 1.70f, 1.70f}, 1.22f), true},
      {"sphere off a box corner (bounds overlap)", BoxAt({0, 0, 0}, {2, 2, 2}), SphereAt({1.72f, 1.72f, 1.72f}, 1.22f),
       false},
      {"turned box's corner reaches out", Turned(BoxAt({0, 0, 0}, {2, 2, 2}), {0, 45, 0}), SphereAt({1.9f, 0, 0}, 0.5f),
       true},
      {"turned box's corner, apart", Turned(BoxAt({0, 0, 0}, {2, 2, 2}), {0, 45, 0}), SphereAt({1.93f, 0, 0}, 0.5f),
       false},
      {"turned box's face is closer than its bounds", Turned(BoxAt({0, 0, 0}, {2, 2, 2}), {0, 45, 0}),
       SphereAt({1.2f, 0, 1.2f}, 0.6f), false},
      {"box scaled per axis", Scaled(BoxAt({0, 0, 0}, unit), {4, 1, 1}), SphereAt({2.5f - e, 0, 0}, 0.5f), true},
      {"box scaled per axis, apart", Scaled(BoxAt({0, 0, 0}, unit), {4, 1, 1}), SphereAt({2.5f + e, 0, 0}, 0.5f),
       false},
      {"box centre offset turns with the object", Turned(Centred(BoxAt({0, 0, 0}, unit), {2, 0, 0}), {0, 90, 0}),
       SphereAt({0, 0, -2}, 0.4f), true},
      {"capsule against a thin wall", Centred(CapsuleAt({0, 0, 0}, 0.5f, 2), {0, 1, 0}),
       BoxAt({0, 0.5f, 0.5f + 0.005f - e}, {10, 1, 0.01f}), true},
      {"capsule short of a thin wall", Centred(CapsuleAt({0, 0, 0}, 0.5f, 2), {0, 1, 0}),
       BoxAt({0, 0.5f, 0.5f + 0.005f + e}, {10, 1, 0.01f}), false},
      {"capsule above a box", Centred(CapsuleAt({0, 0, 0}, 0.5f, 2), {0, 1, 0}), BoxAt({0, -0.5f + e, 0}, unit), true},
      {"capsule just above a box", Centred(CapsuleAt({0, 0, 0}, 0.5f, 2), {0, 1, 0}), BoxAt({0, -0.5f - e, 0}, unit),
       false},
      {"capsule past a box edge (bounds overlap)", Turned(CapsuleAt({0, 0, 0}, 0.3f, 6, 0), {0, 45, 0}),
       BoxAt({1.2f, 0, 1.2f}, {1, 1, 1}), false},
      {"capsule along its turned axis into a box", Turned(CapsuleAt({0, 0, 0}, 0.3f, 6, 0), {0, 45, 0}),
       BoxAt({1.2f, 0, -1.2f}, {1, 1, 1}), true},
      {"capsule through a box", CapsuleAt({0, 0, 0}, 0.1f, 10, 0), BoxAt({0, 0, 0}, {1, 1, 1}), true},
      {"boxes face to face", BoxAt({0, 0, 0}, unit), BoxAt({1 - e, 0, 0}, unit), true},
      {"boxes apart", BoxAt({0, 0, 0}, unit), BoxAt({1 + e, 0, 0}, unit), false},
      {"turned box's corner into a box", BoxAt({0, 0, 0}, unit), Turned(BoxAt({1.2f, 0, 0}, unit), {0, 45, 0}), true},
      {"turned box's corner short of a box", BoxAt({0, 0, 0}, unit), Turned(BoxAt({1.215f, 0, 0}, unit), {0, 45, 0}),
       false},
      {"boxes whose bounds overlap", Turned(BoxAt({0, 0, 0}, {4, 1, 0.2f}), {0, 45, 0}),
       Turned(BoxAt({1.2f, 0, 1.2f}, {0.5f, 1, 0.5f}), {0, 45, 0}), false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Collider* a = Build(tc.a);
    Collider* b = Build(tc.b);
    // Checked both ways round, because the answer must not depend on which shape comes first.
    EXPECT_EQ(ShapesOverlap(a->worldShape(), b->worldShape()), tc.overlap);
    EXPECT_EQ(ShapesOverlap(b->worldShape(), a->worldShape()), tc.overlap);
    // The same answer through the trigger pipeline and through the overlap query.
    a->isTrigger = true;
    // A pair needs a trigger and a body before it becomes a contact, so a gets both.
    a->gameObject->AddComponent<Rigidbody>();
    StepPhysics();
    EXPECT_EQ(Physics::contactCount(), tc.overlap ? 1u : 0u);
    engine.DestroyImmediate(a->gameObject);
    engine.DestroyImmediate(b->gameObject);
  }
}

TEST_F(PhysicsTest, ScreenRayCastSkipsIgnoreRaycastLayer) {
  GameObject* camObj = Obj("Main Camera", {0, 50, 0});
  camObj->tag = "MainCamera";
  camObj->transform.SetLocalEulerAngles({90, 0, 0});  // looking straight down, z up the screen
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographic = true;
  Camera::SetScreenSize({1280, 720});

  GameObject* ground = Obj("tile", {0, -0.5f, 0});
  ground->layer = LayerMask::Ground;
  ground->AddComponent<BoxCollider>()->size = {10, 1, 10};
  GameObject* road = Obj("road", {10, -0.5f, 0});
  road->AddComponent<BoxCollider>()->size = {10, 1, 10};
  GameObject* monster = Monster("monster", {0, 0, 0});
  monster->transform.GetChild(0)->gameObject->layer = LayerMask::IgnoreRaycast;
  // A range of radius 8 right over the tile; its top at y = 8 would be hit before the ground if
  // the layer did not exclude it.
  GameObject* turret = Range("turret", {0, 0, 0}, 8);
  turret->layer = LayerMask::IgnoreRaycast;

  glm::vec2 middle(640, 360);
  ASSERT_LT(cam->ScreenPointToRay(middle).direction.y, -0.999f) << "camera looks straight down";
  RaycastHit hit;
  ASSERT_TRUE(Physics::RaycastFromScreen(middle, &hit));
  EXPECT_EQ(hit.collider->gameObject, ground);
  EXPECT_EQ(LayerMask::LayerToName(hit.gameObject()->layer), "Ground");
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
  EXPECT_NEAR(hit.distance, glm::length(cam->ScreenPointToRay(middle).origin - hit.point), 1e-3f);

  // Without the layer the monster's volumes and the turret's range are in the way.
  turret->layer = LayerMask::Default;
  ASSERT_TRUE(Physics::RaycastFromScreen(middle, &hit));
  EXPECT_EQ(hit.collider->gameObject, turret);
  EXPECT_NEAR(hit.point.y, 8.0f, 1e-3f);

  // A tap beside the tile lands on the road, which is not on the ground layer.
  turret->layer = LayerMask::IgnoreRaycast;
  // Asks the camera where the road's centre appears, so the test does not depend on the
  // orthographic size.
  glm::vec3 screen = cam->WorldToScreenPoint({10, 0, 0});
  ASSERT_TRUE(Physics::RaycastFromScreen({screen.x, screen.y}, &hit));
  EXPECT_EQ(hit.collider->gameObject, road);
  EXPECT_NE(LayerMask::LayerToName(hit.gameObject()->layer), "Ground");

  // The camera is found by its tag, so taking the tag away leaves no ray to cast.
  camObj->tag = "Untagged";
  EXPECT_FALSE(Physics::RaycastFromScreen(middle, &hit)) << "no main camera";
}

TEST_F(PhysicsTest, RayCastsAgainstEachShape) {
  struct Case {
    const char* name;
    VolumeDef shape;
    glm::vec3 origin, dir;
    float maxDistance;
    bool hits;
    float distance;
    glm::vec3 normal;
  };
  const float inf = Physics::kInfinity;
  // The turned box has faces on |x| + |z| = 1.414, so a ray at z = 0.3 meets one at x = -1.114,
  // which is 5.3 - 1.414 = 3.886 from its start at -5. The slanted ray is still at y = 2.8 to 2.6
  // over the box, above its top at 1. A direction of length 7 still gives a distance of 4, in
  // world units, and a ray starting inside the sphere or the box does not hit it.
  const Case cases[] = {
      {"sphere", SphereAt({0, 0, 0}, 1), {-5, 0, 0}, {1, 0, 0}, inf, true, 4, {-1, 0, 0}},
      {"sphere beyond max distance", SphereAt({0, 0, 0}, 1), {-5, 0, 0}, {1, 0, 0}, 3.9f, false, 0, {}},
      {"sphere missed", SphereAt({0, 0, 0}, 1), {-5, 1.01f, 0}, {1, 0, 0}, inf, false, 0, {}},
      {"from inside a sphere", SphereAt({0, 0, 0}, 1), {0, 0, 0}, {1, 0, 0}, inf, false, 0, {}},
      {"sphere behind", SphereAt({0, 0, 0}, 1), {5, 0, 0}, {1, 0, 0}, inf, false, 0, {}},
      {"capsule side",
       Centred(CapsuleAt({0, 0, 0}, 0.5f, 2), {0, 1, 0}),
       {-5, 1, 0},
       {1, 0, 0},
       inf,
       true,
       4.5f,
       {-1, 0, 0}},
      {"capsule top",
       Centred(CapsuleAt({0, 0, 0}, 0.5f, 2), {0, 1, 0}),
       {0, 10, 0},
       {0, -1, 0},
       inf,
       true,
       8,
       {0, 1, 0}},
      {"turned capsule's end",
       Turned(CapsuleAt({0, 0, 0}, 0.5f, 4, 0), {0, 90, 0}),
       {0, 0, 10},
       {0, 0, -1},
       inf,
       true,
       8,
       {0, 0, 1}},
      {"box face", BoxAt({0, 0, 0}, {2, 2, 2}), {0, 10, 0}, {0, -1, 0}, inf, true, 9, {0, 1, 0}},
      {"turned box",
       Turned(BoxAt({0, 0, 0}, {2, 2, 2}), {0, 45, 0}),
       {-5, 0, 0.3f},
       {1, 0, 0},
       inf,
       true,
       5.3f - 1.41421356f,
       {-0.70710678f, 0, 0.70710678f}},
      {"scaled box", Scaled(BoxAt({0, 0, 0}, {1, 1, 1}), {1, 6, 1}), {0, 10, 0}, {0, -1, 0}, inf, true, 7, {0, 1, 0}},
      {"from inside a box", BoxAt({0, 0, 0}, {2, 2, 2}), {0, 0.5f, 0}, {0, -1, 0}, inf, false, 0, {}},
      {"box missed by a slanted ray", BoxAt({0, 0, 0}, {2, 2, 2}), {-3, 3, 0}, {1, -0.1f, 0}, inf, false, 0, {}},
      {"unnormalised direction", SphereAt({0, 0, 0}, 1), {-5, 0, 0}, {7, 0, 0}, inf, true, 4, {-1, 0, 0}},
      {"zero direction", SphereAt({0, 0, 0}, 1), {-5, 0, 0}, {0, 0, 0}, inf, false, 0, {}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Collider* c = Build(tc.shape);
    RaycastHit hit;
    bool got = Physics::Raycast({tc.origin, tc.dir}, tc.maxDistance, LayerMask::AllLayers, &hit);
    ASSERT_EQ(got, tc.hits);
    if (got) {
      EXPECT_EQ(hit.collider, c);
      EXPECT_NEAR(hit.distance, tc.distance, 1e-4f);
      EXPECT_NEAR(glm::length(hit.normal - tc.normal), 0.0f, 1e-4f);
    }
    engine.DestroyImmediate(c->gameObject);
  }
}

TEST_F(PhysicsTest, QueriesSkipDisabledInactiveAndMaskedVolumes) {
  std::vector<Collider*> made;
  // Spheres of radius 0.5 at x = 0 to 4. Each of the last four differs in one thing: disabled,
  // inactive, on the Ground layer, a trigger.
  for (int i = 0; i < 5; ++i) made.push_back(Build(SphereAt({float(i), 0, 0}, 0.5f)));
  made[1]->enabled = false;
  made[2]->gameObject->SetActive(false);
  made[3]->gameObject->layer = LayerMask::Ground;
  made[4]->isTrigger = true;

  // The query reaches from x = -0.5 to 4.5, so position rules none of them out and just the
  // disabled and the inactive one are missing. The vector comparison also fixes the order of
  // results, here that of creation.
  EXPECT_EQ(Physics::OverlapSphere({2, 0, 0}, 2.5f), (std::vector<Collider*>{made[0], made[3], made[4]}));
  EXPECT_EQ(Physics::OverlapSphere({2, 0, 0}, 2.5f, LayerMask::GetMask({"Ground"})), (std::vector<Collider*>{made[3]}));
  // Spheres overlap up to 0.99 + 0.5 = 1.49 between centres: number 3 is 1 away, numbers 0 and 4
  // are 2 away.
  EXPECT_EQ(Physics::OverlapSphere({2, 0, 0}, 0.99f), (std::vector<Collider*>{made[3]}));
  // A global setting, so it is put back right after the check for the queries and tests that
  // follow.
  Physics::queriesHitTriggers = false;
  EXPECT_EQ(Physics::OverlapSphere({2, 0, 0}, 2.5f), (std::vector<Collider*>{made[0], made[3]}));
  Physics::queriesHitTriggers = true;

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({{-5, 0, 0}, {1, 0, 0}}, Physics::kInfinity, ~LayerMask::Bit(0), &hit));
  EXPECT_EQ(hit.collider, made[3]) << "layer 0 masked out, 1 disabled, 2 inactive";
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty());

  EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::DefaultRaycastLayers & LayerMask::Bit(2), 0u);
  EXPECT_EQ(LayerMask::GetMask({"Ground", "Nope"}), 1u << 8);

  Bounds b = made[0]->bounds();
  EXPECT_NEAR(glm::length(b.center - glm::vec3(0, 0, 0)), 0, 1e-6f);
  EXPECT_NEAR(glm::length(b.extents - glm::vec3(0.5f)), 0, 1e-6f);
}

TEST_F(PhysicsTest, CharacterControllerKeepsToTheGround) {
  GameObject* hero = Obj("hero", {0, 0, 0});
  auto* cc = hero->AddComponent<CharacterController>();
  cc->center = {0, 1, 0};
  // The downward part stops at the ground, y = 0, while the sideways part is carried out in full.
  cc->Move({1, -5, 2});
  EXPECT_NEAR(glm::length(hero->transform.position() - glm::vec3(1, 0, 2)), 0, 1e-5f);
  EXPECT_TRUE(cc->isGrounded());

  cc->Move({0, 1, 0});
  EXPECT_NEAR(hero->transform.position().y, 1, 1e-5f);
  EXPECT_FALSE(cc->isGrounded());

  // Falling with gravity lands on the ground and stays there.
  float vy = 0;
  for (int i = 0; i < 120; ++i) {
    // Falling one unit takes about sqrt(2 / 9.87) = 0.45 s, well within the 2 s that 120 steps
    // cover. Speed is cleared on the ground so that it does not build up while standing.
    vy = cc->isGrounded() ? 0 : vy - 9.87f * kDt;
    cc->Move(glm::vec3(0, vy, 0) * kDt);
  }
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(hero->transform.position().y, 0, 1e-5f);

  // Its capsule stays upright even when the hero turns, and it counts as a body.
  hero->transform.SetLocalEulerAngles({0, 0, 90});
  WorldShape s = cc->worldShape();
  // Had the capsule followed the hero's roll of 90 degrees it would lie flat, and this height
  // difference would be 0.
  EXPECT_NEAR(s.p1.y - s.p0.y, 1.0f, 1e-5f);
  hero->transform.SetLocalEulerAngles({0, 0, 0});
  // The zone has no Rigidbody, so the event it hears shows the controller is taken for a body.
  GameObject* zone = Obj("zone", {1, 1, 2});
  auto* zs = zone->AddComponent<SphereCollider>();
  zs->isTrigger = true;
  zone->AddComponent<Recorder>();
  StepPhysics();
  EXPECT_EQ(g_log, (Strings{"zone>enter>hero"}));

  cc->enabled = false;
  cc->Move({5, 0, 0});
  EXPECT_NEAR(hero->transform.position().x, 1, 1e-5f) << "a disabled controller does not move";
  cc->enabled = true;
  // The NaN would spread to the position and stay there, so the move has to be refused as a whole.
  cc->Move({std::nanf(""), 0, 0});
  EXPECT_NEAR(glm::length(hero->transform.position() - glm::vec3(1, 0, 2)), 0, 1e-5f) << "bad input moves nothing";
}

// Volumes of several tags, each taking contacts from some of them, moving about
// over many steps: the contacts the handlers heard are the overlapping pairs
// both sides accept, no more and no fewer.
TEST_F(PhysicsTest, ContactsOfManyTagsMatchEveryOverlappingPair) {
  const std::vector<std::string> tags = {"Ground", "Air", "Hero", "Untagged", "Tower"};
  // The test's own record of a volume, kept beside the engine object so the expected contacts can
  // be worked out by brute force. Bit t of accepts stands for tags[t].
  struct Ball {
    GameObject* obj;
    float radius;
    int tag;
    uint32_t accepts;  // tag indexes it takes contacts from
  };
  uint32_t rng = 12345;
  auto next = [&] { return rng = rng * 1664525u + 1013904223u; };
  // The fixed seed makes the generator yield the same sequence in every run. The upper 24 bits
  // divided by 2^24 give a value from 0 up to but not including 1.
  auto unit = [&] { return static_cast<float>(next() >> 8) / static_cast<float>(1u << 24); };
  std::vector<Ball> balls;
  for (int i = 0; i < 40; ++i) {
    const glm::vec3 at{unit() * 40, 0, unit() * 40};
    const float radius = 1 + unit() * 4;
    Ball b{Range("b" + std::to_string(i), at, radius), radius, static_cast<int>(next() % tags.size()), 0};
    b.obj->tag = tags[b.tag];
    b.obj->AddComponent<Recorder>();
    if (i % 3 == 0) {
      b.accepts = (1u << tags.size()) - 1;  // no filter
    } else if (i % 3 == 1 && i % 2 == 0) {
      // The same kind of filter given by the tags it refuses.
      b.accepts = (next() % ((1u << tags.size()) - 1)) + 1;
      // The mask has at least one bit set, so at most four tags are refused. With none refused no
      // setter is called and the volume keeps accepting everything, which is what the mask says.
      std::vector<std::string> refused;
      for (size_t t = 0; t < tags.size(); ++t)
        if (!(b.accepts & (1u << t))) refused.push_back(tags[t]);
      auto* c = b.obj->GetComponent<SphereCollider>();
      // The setter takes a braced list, whose length is fixed in the source, so there is one call
      // for each size.
      if (refused.size() == 1) c->SetContactTagsExcept({refused[0]});
      if (refused.size() == 2) c->SetContactTagsExcept({refused[0], refused[1]});
      if (refused.size() == 3) c->SetContactTagsExcept({refused[0], refused[1], refused[2]});
      if (refused.size() == 4) c->SetContactTagsExcept({refused[0], refused[1], refused[2], refused[3]});
    } else {
      // Runs from 1 to 31 and never gives 0, since an empty tag list would mean no filter instead
      // of accepting nothing.
      b.accepts = (next() % ((1u << tags.size()) - 1)) + 1;
      std::vector<std::string> names;
      for (size_t t = 0; t < tags.size(); ++t)
        if (b.accepts & (1u << t)) names.push_back(tags[t]);
      auto* c = b.obj->GetComponent<SphereCollider>();
      if (names.size() == 1) c->SetContactTags({names[0]});
      if (names.size() == 2) c->SetContactTags({names[0], names[1]});
      if (names.size() == 3) c->SetContactTags({names[0], names[1], names[2]});
      if (names.size() == 4) c->SetContactTags({names[0], names[1], names[2], names[3]});
      if (names.size() == 5) c->SetContactTags({names[0], names[1], names[2], names[3], names[4]});
    }
    balls.push_back(b);
  }
  // Pairs now in contact as the handlers tell it, receiver first. It is kept across steps and
  // changed only by enter and exit lines, so one lost event shows up as a mismatch.
  std::set<std::pair<std::string, std::string>> heard;
  for (int step = 0; step < 30; ++step) {
    // Half the balls move in a step and the other half in the next, so there are pairs where both,
    // one or neither has moved.
    for (size_t i = 0; i < balls.size(); ++i)
      if ((i + step) % 2 == 0) balls[i].obj->transform.localPosition += glm::vec3(unit() * 4 - 2, 0, unit() * 4 - 2);
    g_log.clear();
    StepPhysics();
    for (const std::string& l : g_log) {
      // For b3>enter>b7 the separators are at 2 and 8, which gives receiver b3, a verb of 5
      // characters and other b7.
      size_t a = l.find('>'), b = l.find('>', a + 1);
      auto key = std::make_pair(l.substr(0, a), l.substr(b + 1));
      if (l.compare(a + 1, b - a - 1, "enter") == 0) EXPECT_TRUE(heard.insert(key).second) << l;
      else EXPECT_EQ(heard.erase(key), 1u) << l;
    }
    for (const Ball& x : balls)
      for (const Ball& y : balls) {
        if (&x == &y) continue;
        float d = glm::length(x.obj->transform.localPosition - y.obj->transform.localPosition);
        float reach = x.radius + y.radius;
        if (std::abs(d - reach) < 1e-3f) continue;  // too close to the edge to call
        // A contact takes consent from both sides: each must accept the tag of the other.
        bool expected = d < reach && (x.accepts & (1u << y.tag)) && (y.accepts & (1u << x.tag));
        EXPECT_EQ(heard.count({x.obj->name, y.obj->name}) == 1, expected)
            << "step " << step << ": " << x.obj->name << " and " << y.obj->name;
      }
  }
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

TEST_F(PhysicsTest, QueriesOnlyVolumesAreTappedButNeverTouched) {
  GameObject* ground = Obj("ground");
  auto* box = ground->AddComponent<BoxCollider>();
  box->size = {10, 0.2f, 10};
  // The top face is at y = 0, so the range's sphere of radius 5 cuts right through the box and
  // would touch it without the setting.
  box->center = {0, -0.1f, 0};
  box->SetQueriesOnly(true);
  GameObject* range = Range("range", {0, 0, 0}, 5);
  range->layer = LayerMask::IgnoreRaycast;
  range->AddComponent<Recorder>();
  ground->AddComponent<Recorder>();
  StepPhysics();
  StepPhysics();
  // The message is built only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(g_log.empty()) << g_log.front();
  RaycastHit hit;
  // The default layers leave out Ignore Raycast, so the ray passes the range and lands on the box.
  ASSERT_TRUE(Physics::Raycast(Ray{{3, 10, 3}, {0, -1, 0}}, 100, LayerMask::DefaultRaycastLayers, &hit));
  EXPECT_EQ(hit.gameObject(), ground);
  EXPECT_NEAR(hit.point.y, 0, 1e-4);
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

TEST_F(PhysicsTest, ContactTagsLimitWhatAVolumePairsWith) {
  GameObject* range = Range("range", {0, 0, 0}, 5);
  range->GetComponent<SphereCollider>()->SetContactTags({"Ground"});
  range->AddComponent<Recorder>();
  Monster("monster", {1, 0, 0});  // its capsule is tagged "Ground"
  GameObject* other = Obj("other", {-1, 0, 0});
  other->tag = "Air";
  other->AddComponent<SphereCollider>()->isTrigger = true;
  StepPhysics();
  // The attack sphere is in reach too, but it carries no Ground tag, so it is refused like the Air
  // volume.
  EXPECT_EQ(LogOf("range"), (Strings{"range>enter>monster.det"}));
  // The same range with no filter hears its other neighbours too.
  range->GetComponent<SphereCollider>()->SetContactTags({});
  // Volumes at rest keep their contacts without a new test, so a small nudge makes the range's
  // pairs be looked at again.
  range->transform.localPosition.x += 0.01f;
  StepPhysics();
  EXPECT_GT(LogOf("range").size(), 1u);
}

}  // namespace
}  // namespace gh
