// The home screen's panels (workshop, monster book, daily reward, settings):
// shown over the dimmer one at a time.
#include <string>

#include "shared/SFX.h"
#include "shared/SoundIndexes.h"
#include "lobby/MainMenu.h"
#include "platform/object.h"
#include "platform/ui/widgets.h"

namespace gh {

void MainMenu::OpenPanel(GameObject* panel) {
  if (!panel) return;
  if (blur) {
    blur->alpha = 1;
    blur->blocksRaycasts = true;
    blur->interactable = true;
  }
  if (lobby) {
    lobby->alpha = 0.5f;  // behind the panel; the carousel waits meanwhile
    lobby->interactable = false;
  }
  panel->SetActive(true);
  // In front of any window already open (the shop opened from the equipment).
  panel->transform.SetAsLastSibling();
  SFX::Cue(WINDOW_BTN);
}

void MainMenu::ClosePanel(GameObject* panel) {
  if (!panel) return;
  panel->SetActive(false);
  if (blur) {
    blur->alpha = 0;
    blur->blocksRaycasts = false;
  }
  if (lobby) {
    lobby->alpha = 1;
    lobby->interactable = true;
  }
  SFX::Cue(REVERSE_WINDOW);
}

}  // namespace gh
