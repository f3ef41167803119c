// The back button on the home screen: it closes what is open, as the X a
// finger would tap, and with nothing open asks before the game is left.
#include <string>
#include <vector>

#include "lobby/MainMenu.h"
#include "platform/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

// The buttons that close something: a panel's X, the selection's back, a
// confirmation's cancel, a drop-down's list (its blocker).
bool Closes(const std::string& name) {
  for (const char* end : {"CloseButton", "BackButton", "CancelButton", "Blocker"})
    if (name.ends_with(end)) return true;
  return false;
}

}  // namespace

bool MainMenu::Back() {
  // Leaving already: the quit question stays up until the window goes.
  if (Engine::Get().leaving()) return true;
  if (GameObject* q = quitQuestion.get(); q && q->activeSelf()) {
    q->SetActive(false);
    return true;
  }
  std::vector<std::string> names;
  Engine::Get().ForEachObject([&](GameObject& o) {
    if (!o.destroyed() && o.activeInHierarchy() && Closes(o.name) && o.GetComponent<ui::Button>() &&
        ui::IsInteractable(o))
      names.push_back(o.name);
  });
  // Only what a finger could tap now: the X of a panel under another is covered.
  for (const std::string& name : names)
    if (ui::EventSystem::PressByName(name)) return true;
  if (GameObject* q = quitQuestion.get()) {
    // A page shown again after a YES asks afresh: its answers were put away.
    for (Transform* part : q->transform.children()) part->gameObject->SetActive(true);
    q->SetActive(true);
    q->transform.SetAsLastSibling();
    return true;
  }
  return false;
}

}  // namespace gh
