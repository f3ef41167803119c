#pragma once
#include "platform/behaviour.h"

namespace gh {

class GameManager;

// Guided first steps, in the lobby and in the first battle.
class Tutorial : public Behaviour {
 public:
  static inline bool tutorialOn = false;
  static inline bool dontPlayTutorial = false;

  int tutorialCount = 1;
  GameManager* gameManager = nullptr;

  // Battle steps; ignored unless the tutorial is on.
  void PlayGameTutorial(int value);
  // Lobby steps; ignored unless the tutorial is on.
  void PlayTutorial(int value);
};

}  // namespace gh
