/*
 * Maps a key name to battle controls; back is handled first, so it works outside a battle and
 * while the HUD takes no input.
 */
#include "app/DesktopKeys.h"

#include "app/BackButton.h"
#include "battle/GameManager.h"
#include "platform/engine.h"
#include "platform/time.h"

namespace gh {

void OnDesktopKey(const std::string& key) {
  GameManager* gm = GameManager::instance.get();
  if (key == "Escape" || key == "AC Back") {
    PressBackButton();
    return;
  }
  if (!gm || !gm->HudAcceptsInput()) return;
  if (key == "Space") {
    if (Time::timeScale == 0) gm->PlayOrSpeedUpGame();
    else gm->PauseGame();
    return;
  }
  if (key == "1" || key == "2" || key == "3") {
    float want = static_cast<float>(key[0] - '0');
    // Presses on until the wanted speed comes, four times at most.
    for (int i = 0; i < 4 && Time::timeScale != want; ++i) gm->PlayOrSpeedUpGame();
  }
}

}  // namespace gh
