#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"
#include "platform/time.h"

namespace gh {

class TweenService;

// Progress of an asynchronous scene load.
struct AsyncOperation {
  bool isDone = false;
  float progress = 0;  // 0..1
  // The new scene replaces the running one no sooner than this (real seconds
  // since the engine started): what leaves can finish its fade first.
  double activateAfter = 0;
};

using SceneBuilder = std::function<void(Scene&)>;
// Work a scene needs before its objects are built (synthesising sounds, building
// meshes and templates); an asynchronous load runs one step per frame.
using ScenePreparation = std::vector<std::function<void()>>;

// The engine's world: scenes, the frame loop, routines and delayed destroys.
// One instance per process (tests make a fresh one per test).
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  static Engine& Get();
  static bool Exists();

  // Scenes by build index, built by registered builders.
  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder, ScenePreparation prepare = {});
  void LoadScene(int buildIndex);  // at once
  // One step a frame, starting with the next frame: unload the running scene,
  // each preparation step, then build the new scene. progress is the share of
  // the steps done, scaled to 0..0.9; the frame the scene is built it reads 1
  // and isDone turns true.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  Scene& activeScene();
  Scene& persistentScene() { return *persistent_; }
  void DontDestroyOnLoad(GameObject* obj);

  // One frame: fixed steps, start, update, routines, tweens, late update, destroys.
  void Step(float realDt);
  void Quit();  // delivers OnApplicationQuit, once
  // Delivers OnApplicationQuit now, so what must be kept is saved at once, and
  // requests the quit after `seconds` of real time, so a sound can fade first.
  void QuitAfter(float seconds);
  // A quit was delivered and its request is pending.
  bool leaving() const { return quitDelivered_ && !quitRequested_; }
  // Delivers OnApplicationPause when the state changes (hosts call it on the
  // platform's background / minimised signals).
  void ApplicationPause(bool paused);
  bool applicationPaused() const { return appPaused_; }
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  // A page left and shown again runs on: a later quit is a new one.
  void CancelQuit() {
    quitRequested_ = false;
    quitDelivered_ = false;
    quitAt_ = -1;
  }

  // Hooks hosts and services add to each frame (physics, navigation, input…).
  void AddFixedStepHook(std::function<void()> hook) { fixedHooks_.push_back(std::move(hook)); }
  void AddFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }
  void AddPreFrameHook(std::function<void()> hook) { preFrameHooks_.push_back(std::move(hook)); }
  // Runs for an object that Destroy() is about to remove, before anything of it changes
  // (physics ends its trigger contacts here). Scene unloads and DestroyImmediate skip it.
  void AddPreDestroyHook(std::function<void(GameObject&)> hook) { preDestroyHooks_.push_back(std::move(hook)); }

  void Destroy(GameObject* obj, float delay = 0);
  void DestroyImmediate(GameObject* obj);

  // Queries over active objects of all loaded scenes.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* FindByName(std::string_view name) const;
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;

  TweenService& tweens() { return *tweens_; }

  // Routine scheduler (used by Behaviour::StartCoroutine).
  RoutineHandle Start(Behaviour* owner, Routine routine);
  void StopRoutines(const Behaviour* owner);
  size_t runningRoutines() const { return routines_.size(); }

  // Behaviour registry (used by GameObject).
  void Register(Behaviour* b);
  void Unregister(Behaviour* b);
  void NotifyActivated(GameObject* obj);

 private:
  struct RoutineEntry {
    Routine::Handle handle;
    std::weak_ptr<Component> owner;
    const Behaviour* ownerRaw;
  };
  struct PendingDestroy {
    std::weak_ptr<void> token;
    GameObject* obj;
    double at;
  };
  void ResumeRoutines();
  bool ReadyToResume(const RoutineState& s) const;
  struct SceneEntry {
    int buildIndex;
    std::string name;
    SceneBuilder builder;
    ScenePreparation prepare;
  };
  const SceneEntry* FindScene(int buildIndex) const;
  void UnloadActiveScene();
  void FinishSceneLoad(int buildIndex);
  void StepLoads();
  void RunDestroys();
  template <class Fn>
  void ForEachBehaviour(Fn&& fn);
  enum Pass { kFixedPass, kStartPass, kUpdatePass, kLatePass, kPasses };
  template <class Fn>
  void RunPass(Pass pass, uint8_t skipping, Fn&& fn);
  void CompactRegistry();

  std::vector<SceneEntry> builders_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  // Live behaviours in creation order; a destroyed one leaves a null slot.
  std::vector<Behaviour*> behaviours_;
  size_t deadSlots_ = 0;
  // Each frame pass walks only the behaviours that may still have something to
  // run in it (registry indexes, creation order): one found to have no such
  // entry point leaves that pass's list, so hundreds of idle ones cost nothing.
  std::vector<uint32_t> passes_[kPasses];
  // The mayRunEpoch at which a Start pass last found nothing it could start.
  uint64_t startIdleAt_ = UINT64_MAX;
  int walking_ = 0;  // passes under way; the registry is compacted only between them
  std::vector<RoutineEntry> routines_;
  std::vector<PendingDestroy> destroys_;
  std::vector<std::function<void()>> fixedHooks_, frameHooks_, preFrameHooks_;
  std::vector<std::function<void(GameObject&)>> preDestroyHooks_;
  std::unique_ptr<TweenService> tweens_;
  struct Loading {
    int buildIndex;
    std::shared_ptr<AsyncOperation> op;
    size_t stepsDone;
  };
  std::vector<Loading> loading_;
  double fixedAccumulator_ = 0;
  Routine::Handle running_{};
  bool stopRunning_ = false;
  bool quitRequested_ = false;
  bool quitDelivered_ = false;
  double quitAt_ = -1;  // real time of a pending QuitAfter
  bool appPaused_ = false;
};

template <class T>
T* Engine::FindObjectOfType() const {
  // Stops at the first one: callers look up scene-wide managers every frame.
  for (const Scene* s : {active_.get(), persistent_.get()})
    for (const auto& o : s->objects())
      if (o->activeInHierarchy())
        if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
  std::vector<T*> out;
  ForEachObject([&](GameObject& o) {
    if (o.activeInHierarchy())
      for (T* t : o.GetComponents<T>()) out.push_back(t);
  });
  return out;
}

// Short forms used throughout the game.
inline void Destroy(GameObject* obj, float delay = 0) { Engine::Get().Destroy(obj, delay); }
GameObject* Instantiate(const std::function<GameObject*(Transform*)>& prefab, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);
GameObject* NewObject(std::string name, Transform* parent = nullptr);

}  // namespace gh
