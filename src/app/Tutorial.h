#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/behaviour.h"

namespace gh {

class GameManager;

// Guided first steps, in the lobby and in the first battle. Each scene holds its
// own Tutorial; the two flags are shared. Controls and game actions report
// their numbers, and a report moves the tutorial on only when it is the one the
// current step waits for.
class Tutorial : public Behaviour {
 public:
  static inline bool tutorialOn = false;
  static inline bool dontPlayTutorial = false;

  // Lobby.
  Ref<GameObject> tutorialPanel;  // overlay; a highlighted button is moved into it
  Ref<GameObject> pointer;
  Ref<GameObject> playButton, equipmentButton, purchaseButton, addButton;
  Ref<GameObject> turretBanner, buyButton, lobbyButton;  // no step points at these
  Ref<GameObject> windowManager;                          // the window stack
  // Its sibling index above the overlay (steps 2 to 7) and under it.
  int raiseWindowIndex = 13, lowerWindowIndex = 5;
  // Battle.
  Ref<GameObject> stages;      // the wave icon strip
  Ref<GameObject> loadButton;  // opens the list of actions
  Ref<GameObject> ropeSetup, turretSetup;

  int tutorialCount = 1;
  GameManager* gameManager = nullptr;

  // Lobby steps; ignored unless the tutorial is on.
  void PlayTutorial(int value);
  // Battle steps; ignored unless the tutorial is on.
  void PlayGameTutorial(int value);

 private:
  void LobbyStep(int step);
  void BattleStep(int step);
  void StepV2();
  // The pointer at `target`'s place on screen plus `offset` (canvas units).
  void PointAt(GameObject* target, glm::vec2 offset, glm::vec3 scale = glm::vec3(1));
  void ShowPointer(bool shown);
  // After one second of game time, and only if the pointer is still there.
  void PointLater(Ref<GameObject> target, glm::vec2 offset);
  void HighlightPlay(bool highlighted);
  void SetActionsInteractable(bool interactable);
  void SetWindowOrder(int index);
  static void Popup(const std::string& text);

  Ref<GameObject> initialParent_;  // the PLAY button's own parent while it sits in the overlay
};

}  // namespace gh
