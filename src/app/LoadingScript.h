#pragma once
#include <memory>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace gh {

// The scene loader: one instance for the whole run. Shows the loading screen
// while a scene loads; a battle's screen stays up until its field is complete.
// Once it exists, every scene change through SceneChange comes here.
class LoadingScript : public Behaviour {
 public:
  static inline Ref<LoadingScript> instance;
  // The music of the scene being left fades out over this before it goes.
  static constexpr float kFadeSeconds = 1.0f;

  GameObject* loadingScreen = nullptr;
  std::vector<ui::UIGroup*> screens;  // one picture per biome card
  ui::ProgressBar* bar = nullptr;
  float totalSceneProgress = 0;
  float totalSpawnProgress = 0;
  std::shared_ptr<AsyncOperation> operation;

  void Awake() override;

  void LoadGame();
  void LoadMenu();
  void GetTotalProgress();
  void ResetTimeScale();

 private:
  void GetSceneLoadProgress();
  void GetMenuLoadProgress();
  Routine SceneProgress();
  Routine TotalProgress();
  Routine MenuProgress();
};

}  // namespace gh
