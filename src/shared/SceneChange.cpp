/*
 * Hands the build index to the installed loader, or restores normal time and loads directly.
 */
#include "shared/SceneChange.h"

#include "platform/engine.h"
#include "platform/time.h"

namespace gh {

void SceneChange::Load(int buildIndex) {
  if (loader) {
    loader(buildIndex);
    return;
  }
  Time::timeScale = 1;
  Engine::Get().LoadSceneAsync(buildIndex);
}

}  // namespace gh
