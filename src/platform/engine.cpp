// The engine's core loop. In order: behaviours (enable, wake); scenes (objects,
// wiring check); the engine (scene registry and loads, the frame step, pause
// and quit); destroys; object queries; routines; creation helpers.
#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/problems.h"
#include "platform/tween.h"

namespace gh {
namespace {
Engine* g_engine = nullptr;
// While > 0, Awake/OnEnable of new behaviours wait until the builder that made
// them has set their fields (scene builders and templates).
int g_buildDepth = 0;
// Held weakly, so a component freed before its build ends is passed over instead of being kept
// alive.
std::vector<std::weak_ptr<Component>> g_deferred;
}  // namespace

struct BehaviourAccess {
  static void Wake(Behaviour& b);
};
static void Wake(Behaviour& b) { BehaviourAccess::Wake(b); }

// ---- Behaviour ----

void Behaviour::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  // Counted even if the object is inactive, since an idle Start pass resumes only when this epoch
  // moves.
  if (e) MayRun();
  // Only the flag changes here; Wake reads it when the behaviour first wakes or its object becomes
  // active, and delivers OnEnable then.
  if (!gameObject || !gameObject->activeInHierarchy() || !awoken_) return;
  if (e && !enabledCalled_) {
    enabledCalled_ = true;
    OnEnable();
  } else if (!e && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) { return Engine::Get().Start(this, std::move(routine)); }
void Behaviour::StopAllCoroutines() { Engine::Get().StopRoutines(this); }

void Behaviour::OnAttached() {
  Engine::Get().Register(this);
  if (g_buildDepth > 0) {
    g_deferred.push_back(self_);
  } else if (gameObject->activeInHierarchy()) {
    Wake(*this);
  }
}

void Behaviour::OnDetached() {
  // A behaviour that outlives the engine has no registry or routines left to leave.
  if (!Engine::Exists()) return;
  Engine::Get().StopRoutines(this);
  Engine::Get().Unregister(this);
}

void BehaviourAccess::Wake(Behaviour& b) {
  if (!b.awoken_) {
    b.awoken_ = true;
    Behaviour::MayRun();
    b.Awake();
  }
  // Checked after Awake, which may itself have disabled the behaviour or destroyed its object.
  if (b.enabled_ && !b.enabledCalled_ && b.gameObject && !b.gameObject->destroyed() &&
      b.gameObject->activeInHierarchy()) {
    // Set before the call, so a nested wake or SetEnabled inside OnEnable cannot deliver it a
    // second time.
    b.enabledCalled_ = true;
    b.OnEnable();
  }
}

// Defers Awake of everything created inside it to its end.
struct BuildScope {
  BuildScope() { ++g_buildDepth; }
  ~BuildScope() {
    // Only the outermost scope wakes: a template instantiated inside a scene builder waits for the
    // whole scene.
    if (--g_buildDepth > 0) return;
    // Moved out first, because the Awakes below may open build scopes of their own, which fill and
    // empty g_deferred while this list is walked.
    auto list = std::move(g_deferred);
    g_deferred.clear();
    for (auto& w : list)
      if (auto c = w.lock()) {
        auto* b = static_cast<Behaviour*>(c.get());
        // Behaviours on inactive objects are left out; NotifyActivated wakes them later. One
        // queued twice does no harm, as Wake checks its flags.
        if (b->gameObject && b->gameObject->activeInHierarchy()) Wake(*b);
      }
  }
};

// ---- Scene ----

Scene::~Scene() = default;

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_shared<GameObject>(std::move(name), this);
  GameObject* raw = obj.get();
  // The scene owns the object; the pointer returned is only borrowed and ends with the object.
  objects_.push_back(std::move(obj));
  if (parent) raw->transform.SetParent(parent, false);
  return raw;
}

void Scene::Adopt(std::shared_ptr<GameObject> obj) {
  obj->scene_ = this;
  objects_.push_back(std::move(obj));
}

namespace {
// "TurretSpawn" for gh::TurretSpawn: an object may hold several behaviours.
std::string TypeName(const Behaviour& b) {
  int status = 0;
  char* full = abi::__cxa_demangle(typeid(b).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && full ? full : typeid(b).name();
  // The demangler allocates its result with malloc, so it must go back through free; on failure it
  // is null, which free accepts.
  std::free(full);
  if (size_t colon = out.rfind("::"); colon != std::string::npos) out.erase(0, colon + 2);
  return out;
}
}  // namespace

std::vector<std::string> Scene::CheckWiring() const {
  std::vector<std::string> out;
  for (const auto& o : objects_)
    for (const auto& c : o->components())
      if (auto* b = c->AsBehaviour())
        for (const RequiredRef& r : b->RequiredRefs())
          if (!r.set)
            out.push_back("scene " + name + ", object " + o->name + ", field " + TypeName(*b) + "." + r.field +
                          " not set");
  return out;
}

std::shared_ptr<GameObject> Scene::Release(GameObject* obj) {
  // From the back: what goes is mostly what came last (shots, effects, bodies).
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
    if (it->get() == obj) {
      auto keep = std::move(*it);
      // A reverse iterator's base is one past its element, so the next one's base points at the
      // element itself.
      objects_.erase(std::next(it).base());
      return keep;
    }
  return nullptr;
}

// ---- Engine ----

Engine::Engine() {
  g_engine = this;
  persistent_ = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
  active_ = std::make_unique<Scene>(-2, "Untitled");
  tweens_ = std::make_unique<TweenService>();
  // The clock is shared by the whole process, so each new engine must set it back to zero.
  Time::deltaTime = Time::unscaledDeltaTime = 0;
  Time::time = Time::unscaledTime = 0;
  Time::timeScale = 1;
  Time::frameCount = 0;
  Input::Reset();
}

Engine::~Engine() {
  for (auto& r : routines_) r.handle.destroy();
  routines_.clear();
  tweens_.reset();
  active_.reset();
  persistent_.reset();
  // Cleared last, so behaviours detached while the scenes go can still reach the registry. A newer
  // engine that has taken the place is left alone.
  if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::Get() { return *g_engine; }
bool Engine::Exists() { return g_engine != nullptr; }

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder, ScenePreparation prepare) {
  builders_.push_back({buildIndex, std::move(name), std::move(builder), std::move(prepare)});
}

Scene& Engine::activeScene() { return *active_; }

const Engine::SceneEntry* Engine::FindScene(int buildIndex) const {
  const SceneEntry* found = nullptr;
  // The search does not stop at a match, so a later registration of the same index overrides an
  // earlier one.
  for (auto& b : builders_)
    if (b.buildIndex == buildIndex) found = &b;
  return found;
}

void Engine::LoadScene(int buildIndex) {
  if (const SceneEntry* entry = FindScene(buildIndex))
    for (auto& step : entry->prepare) step();
  FinishSceneLoad(buildIndex);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  // Nothing is loaded yet; StepLoads takes it up at the start of a coming frame.
  loading_.push_back({buildIndex, op, 0});
  return op;
}

// Advances each pending load by one step a frame. With two preparations the total is 4: progress
// reads 0.225, 0.45 and 0.675 over three frames, then the fourth builds the scene and sets 1.
void Engine::StepLoads() {
  for (size_t i = 0; i < loading_.size();) {
    const int index = loading_[i].buildIndex;
    const size_t done = loading_[i].stepsDone;
    const SceneEntry* entry = FindScene(index);
    if (!entry) {
      Log("No scene at build index " + std::to_string(index));
      loading_.erase(loading_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Steps: a first frame, each preparation, build. The running scene goes on
    // until the build replaces it.
    const size_t total = entry->prepare.size() + 2;
    // What runs here may start other loads: index the list again afterwards.
    if (done == 0) {
    } else if (done < total - 1) {
      entry->prepare[done - 1]();
    } else if (Time::unscaledTime < loading_[i].op->activateAfter) {
      ++i;  // ready, held until the running scene may go
      continue;
    } else {
      auto op = loading_[i].op;
      // Taken off the list before the build, whose callbacks may add loads and move the entries;
      // the operation is kept alive by the local copy.
      loading_.erase(loading_.begin() + static_cast<std::ptrdiff_t>(i));
      FinishSceneLoad(index);
      op->progress = 1.0f;
      op->isDone = true;
      continue;
    }
    Loading& l = loading_[i];
    l.stepsDone = done + 1;
    l.op->progress = 0.9f * static_cast<float>(l.stepsDone) / static_cast<float>(total);
    ++i;
  }
}

void Engine::UnloadActiveScene() {
  // Every root of the old scene, with its children.
  std::vector<GameObject*> roots;
  for (auto& o : active_->objects_)
    if (!o->transform.parent()) roots.push_back(o.get());
  // The roots were gathered first because this call removes objects from the very list they came
  // from.
  for (GameObject* r : roots) DestroyImmediate(r);
}

void Engine::FinishSceneLoad(int buildIndex) {
  // Looked up before anything is unloaded, so an unknown index leaves the running scene in place.
  const SceneEntry* entry = FindScene(buildIndex);
  if (!entry) {
    Log("No scene at build index " + std::to_string(buildIndex));
    return;
  }
  UnloadActiveScene();
  active_ = std::make_unique<Scene>(buildIndex, entry->name);
  // Ends with the function, after the wiring check, so Awake runs once the builder has set every
  // field and gaps have been reported.
  BuildScope scope;
  entry->builder(*active_);
  // A forgotten reference would otherwise make a feature silently do nothing.
  for (const std::string& line : active_->CheckWiring())
    problems::Report(problems::Kind::NotWired, "Scene incomplete", line, line);
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
  if (!obj || obj->scene_ == persistent_.get()) return;
  if (obj->transform.parent()) obj->transform.SetParent(nullptr, true);
  // Ownership is held per object, so the whole subtree must change scene; a child left behind
  // would be freed with the old one.
  std::vector<GameObject*> subtree;
  std::function<void(GameObject*)> collect = [&](GameObject* o) {
    subtree.push_back(o);
    for (Transform* c : o->transform.children()) collect(c->gameObject);
  };
  collect(obj);
  for (GameObject* o : subtree)
    if (auto keep = o->scene_->Release(o)) persistent_->Adopt(std::move(keep));
}

void Engine::Register(Behaviour* b) {
  Behaviour::MayRun();
  b->registryIndex_ = behaviours_.size();
  behaviours_.push_back(b);
  constexpr uint8_t kPassSkip[kPasses] = {Behaviour::kSkipFixedUpdate, Behaviour::kSkipStart, Behaviour::kSkipUpdate,
                                          Behaviour::kSkipLateUpdate};
  // A new behaviour joins each pass it has not opted out of; the first call of an empty default
  // sets the bit that removes it.
  for (int p = 0; p < kPasses; ++p)
    if (!(b->skips_ & kPassSkip[p])) passes_[p].push_back(static_cast<uint32_t>(b->registryIndex_));
}

void Engine::Unregister(Behaviour* b) {
  if (b->registryIndex_ < behaviours_.size() && behaviours_[b->registryIndex_] == b) {
    // The slot is emptied, not erased, because the pass lists hold indices into this vector and a
    // walk may be under way.
    behaviours_[b->registryIndex_] = nullptr;
    ++deadSlots_;
  }
  b->registryIndex_ = static_cast<size_t>(-1);
}

void Engine::NotifyActivated(GameObject* obj) {
  // Works on a copy, since an Awake may add components to the same object; the shared pointers
  // keep the listed ones alive meanwhile.
  for (auto& c : std::vector<std::shared_ptr<Component>>(obj->components_))
    if (auto* b = c->AsBehaviour()) {
      if (g_buildDepth > 0) g_deferred.push_back(b->self_);
      else Wake(*b);
    }
}

template <class Fn>
void Engine::ForEachBehaviour(Fn&& fn) {
  // Behaviours added while this runs wait for the next pass.
  ++walking_;
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // Tested at the moment of its turn, so a behaviour disabled or destroyed by an earlier one in
    // the same walk is not called.
    if (b && b->awoken_ && b->isActiveAndEnabled()) fn(*b);
  }
  --walking_;
  CompactRegistry();
}

template <class Fn>
void Engine::RunPass(Pass pass, uint8_t skipping, Fn&& fn) {
  // Indexed, not iterated: what runs may register behaviours, which join the
  // list's end and wait for the next pass.
  std::vector<uint32_t>& list = passes_[pass];
  // Holds off compaction while any walk is open, nested ones included; renumbering would make the
  // indices in use point at other behaviours.
  ++walking_;
  const size_t n = list.size();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t index = list[i];
    Behaviour* b = behaviours_[index];
    // Freed or opted-out entries are dropped for good by not being copied down; kept never passes
    // i, so no unread entry is overwritten.
    if (!b || (b->skips_ & skipping)) continue;
    list[kept++] = index;
    if (b->awoken_ && b->isActiveAndEnabled()) fn(*b);
  }
  // Moves newcomers down behind the survivors: with n = 4, one dropped and two added, slots 4 and
  // 5 move to 3 and 4 and the size becomes 5.
  for (size_t i = n; i < list.size(); ++i) list[kept++] = list[i];
  list.resize(kept);
  --walking_;
  CompactRegistry();
}

void Engine::CompactRegistry() {
  // Compacts only when more than 64 slots are dead and they are over half: 100 dead of 180
  // qualifies, 100 of 200 does not.
  if (walking_ > 0 || deadSlots_ <= 64 || deadSlots_ * 2 <= behaviours_.size()) return;
  // Maps each old index to its new one, with UINT32_MAX for a dead slot, so the pass lists can be
  // translated without losing their order.
  std::vector<uint32_t> moved(behaviours_.size(), UINT32_MAX);
  size_t out = 0;
  for (size_t i = 0; i < behaviours_.size(); ++i)
    if (Behaviour* b = behaviours_[i]) {
      moved[i] = static_cast<uint32_t>(out);
      b->registryIndex_ = out;
      behaviours_[out++] = b;
    }
  behaviours_.resize(out);
  deadSlots_ = 0;
  for (auto& list : passes_) {
    size_t kept = 0;
    for (uint32_t index : list)
      if (moved[index] != UINT32_MAX) list[kept++] = moved[index];
    list.resize(kept);
  }
}

void Engine::Step(float realDt) {
  Time::unscaledDeltaTime = realDt;
  Time::deltaTime = realDt * Time::timeScale;
  Time::unscaledTime += realDt;
  Time::time += Time::deltaTime;
  if (quitAt_ >= 0 && Time::unscaledTime >= quitAt_) quitRequested_ = true;

  // Loads come first, so a scene built now gets its Start and Update in this same frame.
  // FixedUpdate needs Start to have run, so it begins a frame later.
  StepLoads();

  Input::BeginFrame();
  for (auto& h : preFrameHooks_) h();

  fixedAccumulator_ += Time::deltaTime;
  int steps = 0;
  float frameDelta = Time::deltaTime;
  // Runs as many fixed steps as the time covers and carries the rest: with a 0.02 step, a 0.05
  // frame runs two and keeps 0.01. The tolerance stops float drift from delaying a step that is
  // due.
  while (fixedAccumulator_ >= Time::fixedDeltaTime - 1e-7 && steps < 20) {
    fixedAccumulator_ -= Time::fixedDeltaTime;
    ++steps;
    // Code in the fixed step reads deltaTime too, so it holds the fixed length until the frame's
    // own value is put back after the loop.
    Time::deltaTime = Time::fixedDeltaTime;
    Time::inFixedStep = true;
    RunPass(kFixedPass, Behaviour::kSkipFixedUpdate, [](Behaviour& b) {
      if (b.started_) b.FixedUpdate();
    });
    for (auto& h : fixedHooks_) h();
    Time::inFixedStep = false;
  }
  // At the cap the backlog is thrown away; otherwise one slow frame would load the following ones
  // with more steps and slow them as well.
  if (steps == 20) fixedAccumulator_ = 0;
  Time::deltaTime = frameDelta;

  // Behaviours waiting for their Start on inactive objects (pools, kept
  // copies, closed panels) wait there most frames: once a pass has found every
  // one unable to run, none can until something comes to run.
  if (startIdleAt_ != Behaviour::mayRunEpoch()) {
    // If anything wakes or registers during the pass the epoch moves on, the pass is not marked
    // idle, and it runs again next frame.
    const uint64_t before = Behaviour::mayRunEpoch();
    RunPass(kStartPass, Behaviour::kSkipStart, [](Behaviour& b) {
      if (!b.started_) {
        b.started_ = true;
        // Lets RunPass drop the entry on its next run, so started behaviours cost this pass
        // nothing.
        b.skips_ |= Behaviour::kSkipStart;
        b.Start();
      }
    });
    if (Behaviour::mayRunEpoch() == before) startIdleAt_ = before;
  }
  RunPass(kUpdatePass, Behaviour::kSkipUpdate, [](Behaviour& b) {
    if (b.started_) b.Update();
  });
  // Routines and tweens move things after Update but before LateUpdate, which therefore sees the
  // frame's final positions.
  ResumeRoutines();
  tweens_->Update(Time::deltaTime, Time::unscaledDeltaTime);
  for (auto& h : frameHooks_) h();
  RunPass(kLatePass, Behaviour::kSkipLateUpdate, [](Behaviour& b) {
    if (b.started_) b.LateUpdate();
  });
  // Comes last, so an object passed to Destroy during the frame stays valid through every pass of
  // it.
  RunDestroys();
  ++Time::frameCount;
}

void Engine::ApplicationPause(bool paused) {
  if (paused == appPaused_) return;
  appPaused_ = paused;
  ForEachBehaviour([paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Engine::Quit() {
  // The quit callback goes out once, whether Quit or QuitAfter comes first; a Quit after QuitAfter
  // just ends the wait.
  if (!quitDelivered_) {
    quitDelivered_ = true;
    ForEachBehaviour([](Behaviour& b) { b.OnApplicationQuit(); });
  }
  quitRequested_ = true;
}

void Engine::QuitAfter(float seconds) {
  if (quitDelivered_) return;
  quitDelivered_ = true;
  ForEachBehaviour([](Behaviour& b) { b.OnApplicationQuit(); });
  // Counted in unscaled time, so a game paused with time scale 0 still quits; Step raises the
  // request when the moment comes.
  quitAt_ = Time::unscaledTime + std::max(0.0f, seconds);
}

// ---- destroys ----

void Engine::Destroy(GameObject* obj, float delay) {
  if (!obj || obj->destroyed_) return;
  // The token tells later whether the object still exists. The delay runs in game time, so a
  // paused game holds it, while a zero delay is due at the end of this frame.
  destroys_.push_back({obj->token(), obj, Time::time + std::max(0.0f, delay)});
}

void Engine::RunDestroys() {
  if (destroys_.empty()) return;
  // Due entries are taken out first, because hooks and OnDestroy may call Destroy and grow the
  // list; what they add waits for the next frame.
  std::vector<PendingDestroy> due;
  for (auto it = destroys_.begin(); it != destroys_.end();) {
    if (it->at <= Time::time + 1e-6) {
      due.push_back(*it);
      it = destroys_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& d : due) {
    // The object may already be gone: queued twice, or freed along with its parent.
    if (d.token.expired()) continue;
    for (size_t i = 0; i < preDestroyHooks_.size(); ++i) preDestroyHooks_[i](*d.obj);
    // Checked again because a hook may itself have destroyed the object.
    if (!d.token.expired()) DestroyImmediate(d.obj);
  }
}

void Engine::DestroyImmediate(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  std::vector<GameObject*> subtree;
  std::function<void(GameObject*)> collect = [&](GameObject* o) {
    subtree.push_back(o);
    for (Transform* c : o->transform.children()) collect(c->gameObject);
  };
  collect(obj);
  for (GameObject* o : subtree) {
    // Set before the callbacks, so a callback that destroys this object again returns at once.
    // Nothing is freed until the whole subtree has had its callbacks.
    o->destroyed_ = true;
    for (auto& c : o->components_)
      if (auto* b = c->AsBehaviour()) {
        StopRoutines(b);
        if (b->enabledCalled_) {
          b->enabledCalled_ = false;
          b->OnDisable();
        }
        // OnDestroy pairs with Awake: a behaviour that never woke is freed without it.
        if (b->awoken_) b->OnDestroy();
      }
    tweens_->CancelOwner(o, false);
  }
  // Only the top object needs unlinking; the links inside the subtree go with it.
  if (Transform* p = obj->transform.parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &obj->transform), sib.end());
    obj->transform.parent_ = nullptr;
    obj->RefreshActiveInHierarchy();
  }
  // Children first, so no destructor sees a dangling parent.
  std::vector<std::shared_ptr<GameObject>> keep;
  for (GameObject* o : subtree)
    if (auto k = o->scene_->Release(o)) keep.push_back(std::move(k));
  // Pre-order reversed: every child is already freed when its parent goes, so the
  // parent's child list is dropped without touching them.
  for (auto it = keep.rbegin(); it != keep.rend(); ++it) {
    (*it)->transform.children_.clear();
    it->reset();
  }
}

// ---- queries ----

void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  // The callback must not create, destroy or move objects, as a change to either list would
  // invalidate the loop.
  for (auto& o : active_->objects_) fn(*o);
  for (auto& o : persistent_->objects_) fn(*o);
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  // The active scene is searched before the persistent one, so its match wins when both have the
  // tag.
  for (const Scene* s : {active_.get(), persistent_.get()})
    for (auto& o : s->objects_)
      if (o->tag == tag && !o->destroyed_ && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const Scene* s : {active_.get(), persistent_.get()})
    for (auto& o : s->objects_)
      if (o->tag == tag && !o->destroyed_ && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

GameObject* Engine::FindByName(std::string_view name) const {
  for (const Scene* s : {active_.get(), persistent_.get()})
    for (auto& o : s->objects_)
      if (o->name == name && !o->destroyed_ && o->activeInHierarchy()) return o.get();
  return nullptr;
}

// ---- routines ----

void Routine::promise_type::unhandled_exception() {
  // The exception stops here instead of reaching the frame loop; the coroutine then goes to its
  // end and is cleaned up like a finished one.
  Log("A timed routine failed and was stopped");
  state.wait = WaitKind::None;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  // Waiting only records a condition in the promise; ReadyToResume tests it on later frames.
  h.promise().state.wait = WaitKind::GameSeconds;
  h.promise().state.until = Time::time + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  h.promise().state.wait = WaitKind::RealSeconds;
  h.promise().state.until = Time::unscaledTime + seconds;
}

RoutineHandle Engine::Start(Behaviour* owner, Routine routine) {
  // The engine takes the coroutine frame over here, so every path below must either destroy it or
  // list it.
  Routine::Handle h = routine.Release();
  if (!h) return {};
  // Copied out first, since the promise dies with the frame while the returned handle still needs
  // the flag.
  auto done = h.promise().state.done;
  if (!owner || !owner->gameObject || !owner->gameObject->activeInHierarchy()) {
    h.destroy();
    *done = true;
    return RoutineHandle(done);
  }
  h.resume();
  // A routine that finishes without waiting is never listed, and its handle comes back already
  // done.
  if (h.done()) {
    *done = true;
    h.destroy();
    return RoutineHandle(done);
  }
  routines_.push_back({h, owner->self_, owner});
  return RoutineHandle(done);
}

void Engine::StopRoutines(const Behaviour* owner) {
  for (auto& r : routines_)
    if (r.ownerRaw == owner && r.handle) {
      if (r.handle == running_) {
        // A routine stopping its own owner: finish it once it suspends.
        stopRunning_ = true;
        continue;
      }
      *r.handle.promise().state.done = true;
      r.handle.destroy();
      // The entry is emptied and left in place, because ResumeRoutines may be walking the list by
      // index.
      r.handle = {};
    }
}

bool Engine::ReadyToResume(const RoutineState& s) const {
  // A small tolerance keeps waits from slipping a frame on float drift.
  constexpr double kEps = 1e-5;
  switch (s.wait) {
    case WaitKind::None:
    case WaitKind::NextFrame: return true;
    case WaitKind::GameSeconds: return Time::time + kEps >= s.until;
    case WaitKind::RealSeconds: return Time::unscaledTime + kEps >= s.until;
    case WaitKind::Until: return !s.predicate || s.predicate();
    case WaitKind::Routine: return !s.childDone || *s.childDone;
  }
  return true;
}

void Engine::ResumeRoutines() {
  // Routines started during this walk have already run up to their first wait, so they are left
  // for the next frame.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    Routine::Handle h = routines_[i].handle;
    if (!h) continue;
    // The strong reference keeps the owner component alive while its routine runs, even if the
    // routine destroys it.
    auto owner = routines_[i].owner.lock();
    // An inactive object ends its routines for good; they do not resume when it is activated
    // again. Disabling only the behaviour leaves them running.
    if (!owner || !owner->gameObject || owner->gameObject->destroyed() || !owner->gameObject->activeInHierarchy()) {
      *h.promise().state.done = true;
      h.destroy();
      routines_[i].handle = {};
      continue;
    }
    if (!ReadyToResume(h.promise().state)) continue;
    // Cleared before resuming, so the state afterwards reflects only the wait that the routine
    // reaches next.
    h.promise().state.wait = WaitKind::None;
    running_ = h;
    stopRunning_ = false;
    h.resume();
    running_ = {};
    // The routine asked for its own end; now that it is suspended, its frame can be destroyed.
    if (stopRunning_ && routines_[i].handle) {
      *h.promise().state.done = true;
      h.destroy();
      routines_[i].handle = {};
      continue;
    }
    // The routine may have stopped itself (and others) while it ran.
    if (routines_[i].handle && h.done()) {
      *h.promise().state.done = true;
      h.destroy();
      routines_[i].handle = {};
    }
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                  routines_.end());
}

// ---- creation helpers ----

GameObject* Instantiate(const std::function<GameObject*(Transform*)>& prefab, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
  if (!prefab) return nullptr;
  GameObject* obj;
  {
    // The inner block closes the scope before returning, so Awake sees the final position. Fields
    // the caller sets afterwards come too late for Awake, unless an outer build is still open.
    BuildScope scope;
    obj = prefab(parent);
    if (obj) {
      obj->transform.SetPosition(position);
      obj->transform.SetRotation(rotation);
    }
  }
  return obj;
}

GameObject* NewObject(std::string name, Transform* parent) {
  // A child joins its parent's scene, so something added under a persistent object survives a
  // scene load with it.
  Scene& s = parent ? *parent->gameObject->scene() : Engine::Get().activeScene();
  return s.CreateObject(std::move(name), parent);
}

}  // namespace gh
