#include "app/BackButton.h"

#include "battle/GameManager.h"
#include "lobby/MainMenu.h"
#include "platform/engine.h"

namespace gh {

bool PressBackButton() {
  if (GameManager* gm = GameManager::instance.get()) {
    // A battle never leaves on back: a stray press must not cost it.
    gm->Back();
    return true;
  }
  if (MainMenu* menu = MainMenu::instance.get()) {
    if (menu->Back()) return true;
  }
  if (Engine::Exists() && !Engine::Get().quitRequested()) Engine::Get().Quit();
  return false;
}

}  // namespace gh
