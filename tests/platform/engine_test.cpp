/*
 * Drives small scenes through the engine and checks when things happen: coroutine waits, tweens,
 * destruction, lookups, activation, frame passes, scene loading and constraints. A test first
 * makes an Engine, then a HeadlessHost if it needs frames, builds objects with NewObject and steps
 * time with Frame or Frames. The small behaviours defined here write what they see into their own
 * fields or into a log the test owns, and the assertions read those. Time, Random and problems are
 * shared by the whole process, so a test may leave the time scale at 0 and a later one still
 * counts on normal speed once it has its own engine and host.
 */
#include <gtest/gtest.h>

#include <glm/gtx/euler_angles.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/look_at.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/prefab.h"
#include "platform/problems.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace gh {
namespace {

// Records what a routine saw, for the timing tests.
class Waiter : public Behaviour {
 public:
  // Doubles as the done flag: it stays empty until the wait is over, and the tests poll it with
  // empty().
  std::vector<double> resumedAt;  // game time
  std::vector<double> resumedReal;
  bool real = false;
  float seconds = 1;
  // Reads real and seconds from the behaviour, so set them before starting it. After the wait it
  // writes to members again, which is why a routine must not outlive its Waiter.
  Routine Wait() {
    if (real) co_await WaitForSecondsRealtime(seconds);
    else co_await WaitForSeconds(seconds);
    resumedAt.push_back(Time::time);
    resumedReal.push_back(Time::unscaledTime);
  }
};

// A frame adds scale/60 s of game time, so a 1 s wait takes 60 frames at scale 1, 30 at 2 and 20
// at 3. A real wait ignores the scale and takes 60 at any of them.
struct WaitCase {
  float scale;
  bool real;
  int expectedFrames;  // frames of 1/60 s until the 1 s wait resumes; -1 never
};

class RoutineTiming : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineTiming, WaitsHonourTheTimeScaleUnlessReal) {
  const WaitCase c = GetParam();
  Engine engine;
  HeadlessHost host;
  auto* w = NewObject("w")->AddComponent<Waiter>();
  w->real = c.real;
  Time::timeScale = c.scale;
  w->StartCoroutine(w->Wait());
  int frames = 0;
  // The cap lets the case that cannot resume end; 200 frames is more than three times the longest
  // wait expected to finish.
  while (w->resumedAt.empty() && frames < 200) {
    host.Frame();
    ++frames;
  }
  // A negative expectation means the loop used up its 200 frames with the wait still pending.
  if (c.expectedFrames < 0) EXPECT_TRUE(w->resumedAt.empty());
  else EXPECT_EQ(frames, c.expectedFrames);
}

// The frame counts are compared exactly, so rounding built up over sixty steps of 1/60 s may not
// cost or save a frame. The pairs at scale 0 and 3 differ only in the real flag, which shows that
// the flag alone changes the result.
INSTANTIATE_TEST_SUITE_P(Scales, RoutineTiming,
                         ::testing::Values(WaitCase{1, false, 60}, WaitCase{3, false, 20}, WaitCase{2, false, 30},
                                           WaitCase{0, false, -1}, WaitCase{0, true, 60}, WaitCase{3, true, 60},
                                           WaitCase{1, true, 60}));

TEST(Routine, DiesWithItsObjectAndStopsWhenDeactivated) {
  Engine engine;
  HeadlessHost host;
  GameObject* a = NewObject("a");
  GameObject* b = NewObject("b");
  auto* wa = a->AddComponent<Waiter>();
  auto* wb = b->AddComponent<Waiter>();
  wa->StartCoroutine(wa->Wait());
  wb->StartCoroutine(wb->Wait());
  Destroy(a);
  b->SetActive(false);
  // Lets the pending destruction of a happen and gives b idle frames while inactive. Both waits
  // need 60 frames, so neither can have finished by now.
  host.Frames(2);
  b->SetActive(true);  // a stopped routine does not come back
  host.Frames(100);
  // wa went away with its object and cannot be read any more, so the engine's count of running
  // routines stands in for it.
  EXPECT_EQ(engine.runningRoutines(), 0u);
  EXPECT_TRUE(wb->resumedAt.empty());
}

TEST(Tween, CompletesInGameTimeAndInOrder) {
  Engine engine;
  HeadlessHost host;
  GameObject* o = NewObject("o");
  std::vector<std::string> order;
  auto& tw = engine.tweens();
  // Made first but finishing last, so the order in the log comes from the end times and not from
  // creation.
  tw.Value(o, 0, 1, 0.5f).setOnComplete([&] { order.push_back("half"); });
  tw.Value(o, 0, 1, 0.25f).setOnComplete([&] { order.push_back("quarter"); });
  tw.DelayedCall(o, 0.25f, [&] { order.push_back("call"); });
  Time::timeScale = 0;
  host.Frames(60);
  EXPECT_TRUE(order.empty()) << "paused tweens must not advance";
  Time::timeScale = 3;
  host.Frames(6);  // 0.3 s of game time
  // A frame at scale 3 adds 0.05 s, so six frames reach 0.3 s: past 0.25 but short of 0.5. The
  // tween and the delayed call end in the same frame and complete in the order they were made.
  EXPECT_EQ(order, (std::vector<std::string>{"quarter", "call"}));
  // Ten frames now make 0.5 s, just the length of the longest tween, so it must complete on
  // reaching its end and not one frame later.
  host.Frames(4);
  EXPECT_EQ(order, (std::vector<std::string>{"quarter", "call", "half"}));
  EXPECT_EQ(tw.Count(), 0);
}

TEST(Tween, IgnoringTheTimeScaleRunsWhilePaused) {
  Engine engine;
  HeadlessHost host;
  GameObject* o = NewObject("o");
  // Lies outside the 10 to 20 range, so an update callback that did not run cannot pass for a
  // value.
  float seen = -1;
  engine.tweens().Value(o, 10, 20, 1).setIgnoreTimeScale().setOnUpdate([&](float v) { seen = v; });
  Time::timeScale = 0;
  host.Frames(30);
  // 30 of 60 frames is halfway, 15. One frame moves the value by 10/60, about 0.17, so the
  // tolerance allows being one frame off.
  EXPECT_NEAR(seen, 15, 0.2f);
  // 61 frames in all, one past the end. The last update must deliver the end value itself and not
  // overshoot it.
  host.Frames(31);
  EXPECT_FLOAT_EQ(seen, 20);
}

TEST(Tween, CancelByObjectStopsWithoutCompletion) {
  Engine engine;
  HeadlessHost host;
  GameObject* a = NewObject("a");
  GameObject* b = NewObject("b");
  bool aDone = false, bDone = false;
  engine.tweens().Move(a, {10, 0, 0}, 0.5f).setOnComplete([&] { aDone = true; });
  engine.tweens().Move(b, {10, 0, 0}, 0.5f).setOnComplete([&] { bDone = true; });
  // A third of the way through the 0.5 s move, so a is stopped between its start and its end.
  host.Frames(10);
  engine.tweens().Cancel(a);
  float stoppedAt = a->transform.position().x;
  host.Frames(60);
  EXPECT_FALSE(aDone);
  // The tween on b has the same length and target, so its completion shows that Cancel touched
  // only the object it was given.
  EXPECT_TRUE(bDone);
  EXPECT_FLOAT_EQ(a->transform.position().x, stoppedAt);
  EXPECT_FLOAT_EQ(b->transform.position().x, 10);
}

TEST(Tween, DestroyingTheOwnerEndsItsTweens) {
  Engine engine;
  HeadlessHost host;
  GameObject* a = NewObject("a");
  bool done = false;
  engine.tweens().Scale(a, glm::vec3(2), 1).setOnComplete([&] { done = true; });
  Destroy(a);
  // Twice the tween's length: if the tween had outlived its owner, it would have completed by now
  // and touched a freed object.
  host.Frames(120);
  EXPECT_FALSE(done);
  EXPECT_EQ(engine.tweens().Count(), 0);
}

TEST(Tween, PingPongLoopsForeverAndLoopCountRepeats) {
  Engine engine;
  HeadlessHost host;
  GameObject* o = NewObject("o");
  int completions = 0;
  // One leg takes 0.5 s, or 30 frames, so the position is checked at the top and again at the
  // bottom.
  engine.tweens().MoveLocalY(o, 1, 0.5f).setLoopPingPong();
  // Three rounds of 15 frames end at frame 45. Completion is reported once after the last round,
  // not once a round.
  engine.tweens().Value(o, 0, 1, 0.25f).setLoopCount(3).setOnComplete([&] { ++completions; });
  host.Frames(30);  // up
  EXPECT_NEAR(o->transform.localPosition.y, 1, 1e-4);
  host.Frames(30);  // and back down
  EXPECT_NEAR(o->transform.localPosition.y, 0, 1e-4);
  host.Frames(60);
  EXPECT_EQ(completions, 1);
  // What is left is the ping-pong tween, which has no end of its own.
  EXPECT_EQ(engine.tweens().Count(), 1);
}

TEST(Destroy, AfterDelayInGameTimeAndWeakHandlesReadMissing) {
  Engine engine;
  HeadlessHost host;
  GameObject* o = NewObject("o");
  GameObject* child = NewObject("child", &o->transform);
  // The child and the component are only reached through o, yet their handles must read missing
  // too: destroying an object takes its children and components with it.
  Ref<GameObject> ref(o), childRef(child);
  auto* w = o->AddComponent<Waiter>();
  Ref<Waiter> wref(w);
  Destroy(o, 1.0f);
  Time::timeScale = 0;
  // Two seconds of real time, twice the delay, during which game time stands still.
  host.Frames(120);
  EXPECT_TRUE(ref) << "a paused game must not run the delay";
  Time::timeScale = 1;
  // One frame short of the full second. The two frames that follow go one past it, which leaves
  // room for rounding in the summed time.
  host.Frames(59);
  EXPECT_TRUE(ref);
  host.Frames(2);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(wref);
  EXPECT_EQ(wref.get(), nullptr);
}

TEST(Destroy, HappensAtTheEndOfTheFrame) {
  Engine engine;
  HeadlessHost host;
  GameObject* o = NewObject("o");
  Ref<GameObject> ref(o);
  Destroy(o);
  // The object stays usable for the rest of the frame, so code that runs after the Destroy call
  // may still hold and read it.
  EXPECT_TRUE(ref);
  host.Frame();
  EXPECT_FALSE(ref);
}

TEST(Find, TagSearchReturnsActiveObjectsOnlyInCreationOrder) {
  Engine engine;
  GameObject* a = NewObject("a");
  GameObject* b = NewObject("b");
  GameObject* parent = NewObject("parent");
  GameObject* c = NewObject("c", &parent->transform);
  // The parent gets no tag, so it cannot turn up in the results when it is active.
  for (GameObject* o : {a, b, c}) o->tag = "Spawn";
  b->SetActive(false);
  parent->SetActive(false);
  // b is off by its own flag, c only because its parent is off; the search skips both.
  EXPECT_EQ(engine.FindGameObjectsWithTag("Spawn"), (std::vector<GameObject*>{a}));
  parent->SetActive(true);
  EXPECT_EQ(engine.FindGameObjectsWithTag("Spawn"), (std::vector<GameObject*>{a, c}));
  EXPECT_EQ(engine.FindWithTag("Spawn"), a);
  EXPECT_EQ(engine.FindWithTag("Capture"), nullptr);
}

TEST(Find, ChildByPath) {
  Engine engine;
  GameObject* root = NewObject("Monster");
  GameObject* bar = NewObject("HealthBar", &root->transform);
  GameObject* health = NewObject("Health", &bar->transform);
  // A slash steps down one level of children. A missing last part gives null, even when the parts
  // before it match.
  EXPECT_EQ(root->Find("HealthBar/Health"), health);
  EXPECT_EQ(root->Find("HealthBar/Nope"), nullptr);
  EXPECT_EQ(root->transform.GetChild(0), &bar->transform);
}

// Counts entry points, to check the order the engine calls them in.
class Lifecycle : public Behaviour {
 public:
  // The entry points write through this without a check, so it has to be set before Awake runs.
  std::vector<std::string>* log = nullptr;
  int value = 0;
  // The value goes into the entry to show whether the fields were filled in by the time of Awake:
  // "Awake 7" if so, "Awake 0" if not.
  void Awake() override { log->push_back("Awake " + std::to_string(value)); }
  void OnEnable() override { log->push_back("OnEnable"); }
  void Start() override { log->push_back("Start"); }
  void Update() override {
    // Runs of updates collapse into one entry, so the expected log does not depend on the number
    // of frames. back() needs an entry to look at, which Awake has left by then.
    if (log->back() != "Update") log->push_back("Update");
  }
  void OnDisable() override { log->push_back("OnDisable"); }
  void OnDestroy() override { log->push_back("OnDestroy"); }
};

TEST(Behaviour, TemplatesSetFieldsBeforeAwakeAndInactiveObjectsWaitForActivation) {
  Engine engine;
  HeadlessHost host;
  std::vector<std::string> log;
  // The object is still active when the component is added, and log is set only afterwards. Awake
  // therefore has to be held back while the template runs, or it would write through a null log.
  Prefab prefab = [&](Transform* parent) {
    GameObject* o = NewObject("made", parent);
    auto* l = o->AddComponent<Lifecycle>();
    l->log = &log;
    l->value = 7;
    o->SetActive(false);
    return o;
  };
  GameObject* o = Instantiate(prefab, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
  host.Frames(3);
  // The template returned the object switched off, so neither Instantiate nor the frames after it
  // may call an entry point.
  EXPECT_TRUE(log.empty());
  o->SetActive(true);
  host.Frames(2);
  Destroy(o);
  host.Frame();
  // Value 7 in the first entry shows that the template's fields came before Awake. On destruction
  // an active behaviour is disabled first and then told of its end.
  EXPECT_EQ(log, (std::vector<std::string>{"Awake 7", "OnEnable", "Start", "Update", "OnDisable", "OnDestroy"}));
  EXPECT_EQ(o == nullptr, false);
}

// Writes its name into a shared log from the entry points it has; a spawner
// makes another one while it runs, a killer destroys its victim at once.
class Tick : public Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  std::string name;
  bool late = false;
  Tick* spawnOnce = nullptr;  // set on the spawner: the one it made
  bool spawner = false;
  GameObject* victim = nullptr;
  void Update() override {
    log->push_back(name);
    // spawnOnce is both the result and the guard, so later updates make no second one. The new
    // Tick gets its log right after it is added, which is in time because the current pass does
    // not call it.
    if (spawner && !spawnOnce) {
      spawnOnce = NewObject("made")->AddComponent<Tick>();
      spawnOnce->log = log;
      spawnOnce->name = "made";
    }
    if (victim) {
      // Frees the object in the middle of the Update pass, so the engine must cope with a
      // behaviour vanishing that it has yet to reach. The pointer is cleared because the next
      // Update would otherwise destroy it again.
      Engine::Get().DestroyImmediate(victim);
      victim = nullptr;
    }
  }
  void LateUpdate() override {
    // Decided at each call, since late is set only after the behaviour has been added.
    if (late) log->push_back(name + " late");
    else Behaviour::LateUpdate();
  }
};

// Sets the fields after AddComponent, which is early enough because Tick has no Awake or Start
// that reads them. Only the log's address is kept, so the log must live as long as the ticks run.
Tick* MakeTick(std::vector<std::string>& log, const std::string& name, Transform* parent = nullptr) {
  auto* t = NewObject(name, parent)->AddComponent<Tick>();
  t->log = &log;
  t->name = name;
  return t;
}

TEST(FramePasses, CreationOrderSurvivesIdleBehavioursLeavingAndTheRegistryCompacting) {
  Engine engine;
  HeadlessHost host;
  std::vector<std::string> log;
  Tick* a = MakeTick(log, "a");
  a->spawner = true;
  // Hundreds with nothing to do, then gone, so the registry compacts under the others.
  std::vector<GameObject*> idle;
  // Plain behaviours that override nothing, placed between a and b so that removing them shifts
  // everything made later.
  for (int i = 0; i < 300; ++i) idle.push_back(NewObject("idle")->AddComponent<Behaviour>()->gameObject);
  Tick* b = MakeTick(log, "b");
  b->late = true;
  Tick* c = MakeTick(log, "c");
  Tick* gone = MakeTick(log, "gone");
  b->victim = gone->gameObject;  // destroyed by b before its turn
  host.Frame();
  // What a runs makes waits for the next frame; what b destroys is not called.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "b late"}));
  for (GameObject* o : idle) engine.DestroyImmediate(o);
  c->gameObject->SetActive(false);
  log.clear();
  host.Frame();
  // "made" was created during the first frame, so it comes after b and c in order. "b late" closes
  // the list because the LateUpdate pass starts after the Update pass is over.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "made", "b late"}));
  c->gameObject->SetActive(true);  // an inactive one keeps its place
  MakeTick(log, "d");
  log.clear();
  host.Frame();
  // c returns to its slot between b and "made": order goes by creation, not by the time of
  // activation.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "made", "d", "b late"}));
}

// Update comes from a class between it and Behaviour.
class InheritsTick : public Tick {};

TEST(FramePasses, AnEntryPointFromAnIntermediateClassStillRuns) {
  Engine engine;
  HeadlessHost host;
  std::vector<std::string> log;
  GameObject* o = NewObject("o");
  o->SetActive(false);  // waits inactive first, as pooled objects do
  auto* t = o->AddComponent<InheritsTick>();
  t->log = &log;
  t->name = "inherited";
  // Switches on the late entry as well, so both entry points are checked through a class that
  // declares neither.
  t->late = true;
  host.Frame();
  o->SetActive(true);
  host.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"inherited", "inherited late"}));
}

struct ActiveCase {
  const char* what;
  // Gets a chain root, mid, leaf and a separate root object called other. All four are active when
  // it is called.
  std::function<void(GameObject* root, GameObject* mid, GameObject* leaf, GameObject* other)> act;
  // The activeInHierarchy values expected once act has run, not the objects' own flags.
  bool mid, leaf;
};

class ActiveInHierarchy : public ::testing::TestWithParam<ActiveCase> {};

// The flag each object keeps follows every change of an active flag or a
// parent above it.
TEST_P(ActiveInHierarchy, FollowsEveryChangeAbove) {
  Engine engine;
  GameObject* root = NewObject("root");
  GameObject* mid = NewObject("mid", &root->transform);
  GameObject* leaf = NewObject("leaf", &mid->transform);
  GameObject* other = NewObject("other");
  GetParam().act(root, mid, leaf, other);
  EXPECT_EQ(mid->activeInHierarchy(), GetParam().mid) << GetParam().what;
  EXPECT_EQ(leaf->activeInHierarchy(), GetParam().leaf) << GetParam().what;
}

// In the case with mid off, mid's own flag stays off while root goes off and on, so neither it nor
// leaf comes back with root. The tests are named by index because the descriptions contain spaces,
// which gtest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Changes, ActiveInHierarchy,
    ::testing::Values(
        ActiveCase{"root off", [](auto* r, auto*, auto*, auto*) { r->SetActive(false); }, false, false},
        ActiveCase{"root off and on", [](auto* r, auto*, auto*, auto*) { r->SetActive(false), r->SetActive(true); },
                   true, true},
        ActiveCase{"mid off, root off and on",
                   [](auto* r, auto* m, auto*, auto*) { m->SetActive(false), r->SetActive(false), r->SetActive(true); },
                   false, false},
        ActiveCase{"under an inactive object",
                   [](auto*, auto* m, auto*, auto* o) { o->SetActive(false), m->transform.SetParent(&o->transform); },
                   false, false},
        ActiveCase{"leaf out from under an inactive one",
                   [](auto*, auto* m, auto* l, auto*) { m->SetActive(false), l->transform.SetParent(nullptr); }, false,
                   true},
        ActiveCase{"an inactive parent activated",
                   [](auto* r, auto* m, auto*, auto* o) {
                     // mid has left root for other, so activating other must reach it and leaf,
                     // while switching root off must no longer do so.
                     o->SetActive(false), m->transform.SetParent(&o->transform), o->SetActive(true),
                         r->SetActive(false);
                   },
                   true, true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// What a behaviour's OnEnable sees below it while its object is being activated.
class SeesBelow : public Behaviour {
 public:
  GameObject* below = nullptr;
  bool sawActive = false;
  void OnEnable() override { sawActive = below && below->activeInHierarchy(); }
};

TEST(ActiveInHierarchyCallbacks, OnEnableSeesTheChildrenAlreadyActive) {
  Engine engine;
  GameObject* root = NewObject("root");
  GameObject* mid = NewObject("mid", &root->transform);
  GameObject* leaf = NewObject("leaf", &mid->transform);
  // Switched off before the behaviour is added, so that its OnEnable waits for the activation
  // below, when the field is already set.
  root->SetActive(false);
  auto* s = mid->AddComponent<SeesBelow>();
  s->below = leaf;
  root->SetActive(true);
  // leaf lies below mid, so its flag must be up to date before mid's OnEnable runs. Updating flags
  // and calling back in a single walk down the tree would still show leaf inactive here.
  EXPECT_TRUE(s->sawActive);
}

// Euler angles to a rotation and back, bit for bit as glm's own functions give
// them: a battle replays the same only if every turn rounds the same way.
TEST(TransformEuler, MatchesGlmBitForBit) {
  // Covers zeros of both signs, a quarter turn, more than one full turn, near-vertical tilt, and
  // very small and very large angles, where rounding is most likely to differ.
  const glm::vec3 angles[] = {{0, 0, 0},         {-0.0f, 37.5f, 0},   {0, -0.0f, -0.0f}, {0, 90, 0},
                              {0, 359.99f, 0},   {12, 200, -7},       {-30, 0, 45},      {0, 720.25f, 0},
                              {1e-30f, -180, 0}, {89.9f, 1e-7f, 3e5f}};
  Engine engine;
  Transform& t = NewObject("t")->transform;
  for (const glm::vec3& a : angles) {
    const glm::vec3 r = glm::radians(a);
    // Turns about Y first, then X, then Z, which is why the arguments are not in x, y, z order.
    const glm::quat want = glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
    t.SetLocalEulerAngles(a);
    // Compares bytes because == takes 0 and -0 as equal, and the two must not be mixed up here.
    EXPECT_EQ(std::memcmp(&t.localRotation, &want, sizeof want), 0) << a.x << " " << a.y << " " << a.z;
    float y, x, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(want), y, x, z);
    // Brings degrees into 0 to 360: -30 becomes 330. A tiny negative such as -0.0001 would become
    // 359.9999, so values from 359.9995 up count as 0. A negative zero passes through with its
    // sign.
    auto wrap = [](float d) {
      d = std::fmod(d, 360.0f);
      if (d < 0) d += 360.0f;
      return d >= 359.9995f ? 0.0f : d;
    };
    const glm::vec3 back(wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z)));
    const glm::vec3 got = t.localEulerAngles();
    EXPECT_EQ(std::memcmp(&got, &back, sizeof back), 0) << a.x << " " << a.y << " " << a.z;
  }
  // Rotations not made from angles: turns about one axis (zero tilt or roll,
  // of either sign), half turns, a look down, a quaternion off unit length.
  const glm::quat turns[] = {glm::angleAxis(0.7f, glm::vec3(0, 1, 0)),  glm::angleAxis(-2.9f, glm::vec3(0, 1, 0)),
                             glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0)), glm::angleAxis(0.4f, glm::vec3(1, 0, 0)),
                             glm::angleAxis(-1.2f, glm::vec3(0, 0, 1)), glm::angleAxis(2.5f, glm::vec3(1, 0, 0)),
                             glm::quat(-1, 0, 0, 0),                     glm::quat(0, 0, 1, 0),
                             glm::quat(0.9f, -0.0f, 0.3f, -0.0f),        glm::quat(1.1f, 0.2f, -0.1f, 0.05f)};
  for (const glm::quat& q : turns) {
    // Written directly, not through SetLocalEulerAngles, so the angles read back must come from
    // the rotation in place now and not from the last angles set.
    t.localRotation = q;
    float y, x, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    auto wrap = [](float d) {
      // fmod returns a value below one full turn unchanged, so skipping it gives the same bits as
      // the wrap above. The negated test still sends a NaN through fmod.
      if (!(std::abs(d) < 360.0f)) d = std::fmod(d, 360.0f);
      if (d < 0) d += 360.0f;
      return d >= 359.9995f ? 0.0f : d;
    };
    const glm::vec3 back(wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z)));
    const glm::vec3 got = t.localEulerAngles();
    EXPECT_EQ(std::memcmp(&got, &back, sizeof back), 0) << q.w << " " << q.x << " " << q.y << " " << q.z;
  }
}

TEST(Random, SeededDrawsRepeatAndRespectBounds) {
  Random::Seed(42);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 3));
  Random::Seed(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 3), first[i]);
  bool sawTop = false;
  for (int i = 0; i < 2000; ++i) {
    // Integer arguments leave out the upper bound, so 2 is the highest draw; float arguments may
    // reach theirs. The literals' types pick the overload.
    int v = Random::Range(0, 3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
    sawTop |= v == 2;
    float f = Random::Range(1.0f, 2.0f);
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
  }
  // Guards against a range that stops one short: 2 must turn up within 2000 draws.
  EXPECT_TRUE(sawTop);
  // An empty range returns its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

// An asynchronous load does one real step a frame and says how far it got.
TEST(SceneLoad, AsyncProgressCountsTheStepsThatRan) {
  Engine engine;
  HeadlessHost host;
  std::vector<std::string> log;
  engine.RegisterScene(0, "Old", [&](Scene& s) { s.CreateObject("OldThing"); });
  engine.RegisterScene(1, "New",
                       [&](Scene& s) {
                         log.push_back("build");
                         s.CreateObject("NewThing");
                       },
                       {[&] { log.push_back("sounds"); }, [&] { log.push_back("meshes"); }});
  // Loads the old scene at once, so there is something for the asynchronous load to unload.
  engine.LoadScene(0);
  auto op = engine.LoadSceneAsync(1);
  // Holds the progress before any frame, so the list ends up one longer than steps.
  std::vector<float> progress{op->progress};
  std::vector<size_t> steps;
  // The cap of 20 ends the test if the load does not finish.
  while (!op->isDone && progress.size() < 20) {
    host.Frame();
    progress.push_back(op->progress);
    steps.push_back(log.size());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"sounds", "meshes", "build"}));
  // The log's size after each frame. The first frame only unloads and logs nothing, hence the 0;
  // every later frame adds one entry.
  EXPECT_EQ(steps, (std::vector<size_t>{0, 1, 2, 3}));  // unload, sounds, meshes, build
  // Asserted, not just expected, because the lines below index up to 4.
  ASSERT_EQ(progress.size(), 5u);
  EXPECT_FLOAT_EQ(progress[0], 0);
  // Steps before the last share the range up to 0.9: 0.225, 0.45, 0.675. The final step goes
  // straight to 1, together with isDone.
  EXPECT_FLOAT_EQ(progress[1], 0.9f * 1 / 4);
  EXPECT_FLOAT_EQ(progress[2], 0.9f * 2 / 4);
  EXPECT_FLOAT_EQ(progress[3], 0.9f * 3 / 4);
  EXPECT_FLOAT_EQ(progress[4], 1);
  EXPECT_EQ(engine.FindByName("OldThing"), nullptr);
  EXPECT_NE(engine.FindByName("NewThing"), nullptr);
}

// Two references, one a builder may leave out.
class Wired : public Behaviour {
 public:
  GameObject* target = nullptr;
  GameObject* spare = nullptr;  // optional: not listed
  Ref<GameObject> label;
  // Records whether the builder had filled in the target by the time Awake ran.
  bool awokeWithTarget = false;
  void Awake() override { awokeWithTarget = target != nullptr; }
  // Pairs a field's name with whether it is set at the moment of the call, so the answer is only
  // useful once the builder is finished. A field left out, like spare, is not reported.
  std::vector<RequiredRef> RequiredRefs() const override {
    return {{"target", target != nullptr}, {"label", bool(label)}};
  }
};

// The check runs once the builder is done (fields set after AddComponent count), names the
// scene, object and field of each reference left unset, and reports it for the player and the tools.
TEST(SceneWiring, NamesEachRequiredReferenceTheBuilderLeftUnset) {
  // The list of problems outlives an engine, so it is emptied here and again at the end to keep
  // tests apart.
  problems::Clear();
  Engine engine;
  HeadlessHost host;
  Wired* full = nullptr;
  engine.RegisterScene(3, "Yard", [&](Scene& s) {
    GameObject* thing = s.CreateObject("Thing");
    full = s.CreateObject("Full")->AddComponent<Wired>();
    full->target = thing;
    full->label.Reset(thing);
    GameObject* half = s.CreateObject("Half", &thing->transform);
    half->SetActive(false);  // inactive objects are checked too
    half->AddComponent<Wired>()->target = thing;
    s.CreateObject("Bare")->AddComponent<Wired>();
  });
  engine.LoadScene(3);
  // Objects come in creation order and, within one, fields in the order RequiredRefs lists them.
  // Full has both set and does not appear.
  const std::vector<std::string> expected{
      "scene Yard, object Half, field Wired.label not set",
      "scene Yard, object Bare, field Wired.target not set",
      "scene Yard, object Bare, field Wired.label not set",
  };
  EXPECT_EQ(engine.activeScene().CheckWiring(), expected);
  // Still three lines after the explicit check above, so no reference is reported twice.
  EXPECT_EQ(problems::Lines(), expected);
  // The target was assigned after AddComponent, so this holds only if Awake waits until the
  // builder is done.
  EXPECT_TRUE(full->awokeWithTarget);
  EXPECT_FALSE(problems::SaveFailed());
  problems::Clear();
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

class StartFrame : public Behaviour {
 public:
  // -1 means Start has not run; otherwise the frame in which it did.
  int startedAt = -1;
  void Start() override { startedAt = Time::frameCount; }
};

// Activates its target from its own Update, after the frame's Start pass.
class Activator : public Behaviour {
 public:
  GameObject* target = nullptr;
  bool go = false;
  void Update() override {
    if (go && target) target->SetActive(true);
  }
};

// A behaviour waiting for its Start through many idle frames starts on the
// frame after it comes to run, whichever way it comes to run.
TEST(Behaviour, AWaitingBehaviourStartsTheFrameAfterItMayRunAfterIdleFrames) {
  // wait builds a behaviour that may not run yet, and release lifts the one thing that holds it
  // back. The two share the pointers below, which a wait must set before its own release uses
  // them.
  struct Case {
    const char* name;
    std::function<StartFrame*(GameObject* activeRoot)> wait;  // builds the waiting one
    std::function<void()> release;                           // lets it run
  };
  GameObject* waiting = nullptr;
  GameObject* parent = nullptr;
  StartFrame* disabled = nullptr;
  Activator* activator = nullptr;
  const Case cases[] = {
      {"object activated",
       [&](GameObject*) {
         waiting = NewObject("waiting");
         auto* s = waiting->AddComponent<StartFrame>();
         waiting->SetActive(false);
         return s;
       },
       [&] { waiting->SetActive(true); }},
      {"parent activated",
       [&](GameObject*) {
         parent = NewObject("parent");
         parent->SetActive(false);
         return NewObject("child", &parent->transform)->AddComponent<StartFrame>();
       },
       [&] { parent->SetActive(true); }},
      {"moved under an active parent",
       [&](GameObject*) {
         parent = NewObject("closed");
         parent->SetActive(false);
         waiting = NewObject("child", &parent->transform);
         return waiting->AddComponent<StartFrame>();
       },
       [&] { waiting->transform.SetParent(nullptr, false); }},
      {"enabled",
       [&](GameObject*) {
         disabled = NewObject("off")->AddComponent<StartFrame>();
         disabled->SetEnabled(false);
         return disabled;
       },
       [&] { disabled->SetEnabled(true); }},
      {"activated by another's Update",
       [&](GameObject* root) {
         waiting = NewObject("waiting");
         auto* s = waiting->AddComponent<StartFrame>();
         waiting->SetActive(false);
         activator = root->AddComponent<Activator>();
         activator->target = waiting;
         return s;
       },
       [&] { activator->go = true; }},
  };
  for (const Case& c : cases) {
    // A fresh engine for every case, so pointers left from the case before are stale until wait
    // sets them again.
    Engine engine;
    HeadlessHost host;
    GameObject* root = NewObject("root");
    StartFrame* s = c.wait(root);
    // Several idle frames with a Start pending, so a waiting behaviour that the engine has stopped
    // looking at must be picked up again on release.
    host.Frames(5);
    EXPECT_EQ(s->startedAt, -1) << c.name;
    c.release();
    // Read between frames, this is already the number the next frame will run under, so a start in
    // that frame equals it.
    const int released = Time::frameCount;
    host.Frames(3);
    // Released between frames it starts in the next one; from an Update, in the one after.
    const int expected = activator && activator->go ? released + 1 : released;
    // For the Activator the target goes active in the Update of frame released, after that frame's
    // Start pass, so its start falls in released + 1.
    EXPECT_EQ(s->startedAt, expected) << c.name;
    // The object dies with this engine, and a pointer left set would make a later case look like
    // the one released from an Update.
    activator = nullptr;
  }
}

}  // namespace
}  // namespace gh


namespace gh {
namespace {

// A bar follows its source: laid like the camera while the source is one,
// turned toward any other object, and back when the source changes again.
TEST(LookAtConstraint, FollowsWhicheverSourceItHasNow) {
  Engine engine;
  HeadlessHost host;
  GameObject* cam = NewObject("camera");
  cam->AddComponent<Camera>();
  // A turn about a slanted axis, so matching only the viewing direction would not give the same
  // rotation.
  cam->transform.localRotation = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 0)));
  GameObject* post = NewObject("post");
  post->transform.localPosition = {10, 0, 0};
  GameObject* bar = NewObject("bar");
  auto* look = bar->AddComponent<LookAtConstraint>();
  look->source = cam;
  host.Frame();
  // Compared exactly: the rotation has to be taken over from the camera, not worked out from a
  // direction.
  EXPECT_EQ(bar->transform.rotation(), cam->transform.rotation());
  look->source = post;
  host.Frame();
  // The bar sits at the origin and the post at (10, 0, 0), so its forward must point along +x; a
  // dot product of 1 means the two unit vectors agree.
  EXPECT_NEAR(glm::dot(bar->transform.forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-5f);
  // Changed while the post is the source, so the bar must pick up the camera's present rotation
  // and not the one it had earlier.
  cam->transform.localRotation = glm::angleAxis(-0.3f, glm::vec3(0, 1, 0));
  look->source = cam;
  host.Frame();
  EXPECT_EQ(bar->transform.rotation(), cam->transform.rotation());
  // The camera's object gains a camera later: the bar then lies like it.
  post->AddComponent<Camera>();
  // The post was followed before as an object without a camera, so that finding must not be kept.
  // A pure roll leaves forward unchanged, so only copying the whole rotation can pass.
  post->transform.localRotation = glm::angleAxis(1.1f, glm::vec3(0, 0, 1));
  look->source = post;
  host.Frame();
  EXPECT_EQ(bar->transform.rotation(), post->transform.rotation());
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

// A fading flash fades the renderers its object has now: one removed is let
// go, and one added between plays shows and fades with the next play.
TEST(ParticleSystem, AFlashFadesTheRenderersItsObjectHasNow) {
  Engine engine;
  // Steps of 0.1 s, so five frames are half of the 1 s duration.
  HeadlessHost host(0.1f);
  GameObject* o = NewObject("flash");
  auto* first = o->AddComponent<MeshRenderer>();
  auto* gone = o->AddComponent<MeshRenderer>();
  // Starts below full opacity, so the fade must scale the renderer's own alpha: halfway through,
  // 0.8 becomes 0.4.
  first->tint.a = 0.8f;
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->fade = true;
  ps->duration = 1;
  ps->Play();
  host.Frames(5);
  EXPECT_NEAR(first->tint.a, 0.8f * 0.5f, 1e-4f);
  EXPECT_TRUE(first->visible);
  o->RemoveComponent(gone);  // freed: a kept list would now point at nothing
  auto* added = o->AddComponent<MeshRenderer>();
  added->visible = false;
  // Eleven frames make 1.1 s, safely past the end of the play.
  host.Frames(6);  // the play ends and hides what it showed
  EXPECT_FALSE(first->visible);
  ps->Play();
  host.Frames(5);
  EXPECT_TRUE(added->visible);
  EXPECT_LT(added->tint.a, 1.0f);
  // Again 0.4, so the second play starts from the original 0.8 and not from the alpha the first
  // one left behind.
  EXPECT_NEAR(first->tint.a, 0.8f * 0.5f, 1e-4f);
}

}  // namespace
}  // namespace gh
