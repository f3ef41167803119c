/*
 * Routes scene changes through one surviving object that covers them with a loading screen.
 * LoadGame and LoadMenu start the load and then coroutines that poll it once a frame. For a
 * battle, SceneProgress only records the scene's share, while TotalProgress mixes it with the
 * field's share, drives the bar and hides the screen. For the menu, MenuProgress does all of that
 * alone.
 */
#include "app/LoadingScript.h"

#include "shared/SceneChange.h"

#include "data/ModeDetails.h"
#include "generation/ProceduralGeneration.h"
#include "platform/mathf.h"
#include "platform/time.h"

namespace gh {

void LoadingScript::Awake() {
  // A second copy, such as one made when its scene loads again, removes itself and leaves the
  // first in charge.
  if (instance && instance.get() != this) {
    Destroy(gameObject);
    return;
  }
  instance = this;
  Engine::Get().DontDestroyOnLoad(gameObject);
  // Every scene change of the game comes here from now on.
  SceneChange::loader = [](int buildIndex) {
    if (LoadingScript* l = instance.get()) {
      if (buildIndex == GEN_TEST) l->LoadGame();
      else l->LoadMenu();
      return;
    }
    Time::timeScale = 1;
    Engine::Get().LoadSceneAsync(buildIndex);
  };
}

void LoadingScript::LoadGame() {
  Time::timeScale = 1;
  if (loadingScreen) loadingScreen->SetActive(true);
  // A field left from a battle started without the loader goes with its scene.
  ProceduralGeneration::instance = nullptr;
  operation = Engine::Get().LoadSceneAsync(GEN_TEST);
  // Unscaled time keeps the wait the same whatever the game speed.
  operation->activateAfter = Time::unscaledTime + kFadeSeconds;
  for (ui::UIGroup* s : screens)
    if (s) s->alpha = 0;
  // A card outside the list, such as a negative one for none open, leaves all pictures hidden.
  int card = ModeDetails::currentCardOpen;
  if (card >= 0 && card < static_cast<int>(screens.size()) && screens[card]) screens[card]->alpha = 1;
  GetSceneLoadProgress();
  GetTotalProgress();
}

void LoadingScript::LoadMenu() {
  Time::timeScale = 1;
  if (loadingScreen) loadingScreen->SetActive(true);
  operation = Engine::Get().LoadSceneAsync(MAIN_MENU);
  operation->activateAfter = Time::unscaledTime + kFadeSeconds;
  GetMenuLoadProgress();
}

void LoadingScript::ResetTimeScale() { Time::timeScale = 1; }

void LoadingScript::GetSceneLoadProgress() { StartCoroutine(SceneProgress()); }
void LoadingScript::GetTotalProgress() { StartCoroutine(TotalProgress()); }
void LoadingScript::GetMenuLoadProgress() { StartCoroutine(MenuProgress()); }

Routine LoadingScript::SceneProgress() {
  // Its own reference: a later load replaces operation, but this loop goes on watching the load it
  // began with.
  std::shared_ptr<AsyncOperation> op = operation;
  while (op && !op->isDone) {
    // Progress of 0.9 counts as full, so 0.45 gives 50.
    totalSceneProgress = op->progress / 0.9f * 100.0f;
    co_await NextFrame();
  }
}

Routine LoadingScript::TotalProgress() {
  while (true) {
    // Null until the new field registers, because LoadGame cleared the old one; a finished
    // leftover would close the screen on the first check.
    ProceduralGeneration* gen = ProceduralGeneration::instance.get();
    if (gen && gen->isDone) {
      if (loadingScreen) loadingScreen->SetActive(false);
      if (bar) bar->current = 0;
      ProceduralGeneration::instance = nullptr;
      co_return;
    }
    int spawn = gen ? mathf::RoundToInt(gen->progress * 100.0f) : 0;
    totalSpawnProgress = static_cast<float>(spawn);
    // The bar shows the mean of both shares: scene 80 and field 50 give 65.
    if (bar)
      bar->current = static_cast<float>(mathf::RoundToInt((totalSceneProgress + static_cast<float>(spawn)) * 0.5f));
    co_await NextFrame();
  }
}

Routine LoadingScript::MenuProgress() {
  std::shared_ptr<AsyncOperation> op = operation;
  while (true) {
    // With no operation there is nothing to wait for, so the screen closes at once.
    if (!op || op->isDone) {
      if (loadingScreen) loadingScreen->SetActive(false);
      if (bar) bar->current = 0;
      co_return;
    }
    totalSceneProgress = op->progress / 0.9f * 100.0f;
    if (bar) bar->current = static_cast<float>(mathf::RoundToInt(totalSceneProgress));
    co_await NextFrame();
  }
}

}  // namespace gh
