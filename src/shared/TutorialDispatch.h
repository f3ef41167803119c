#pragma once
#include "platform/behaviour.h"

namespace gh {

// What the scenes tell the guided first steps, without knowing how they are
// shown: the Tutorial behaviour (app/) implements it. The two flags are shared
// by the lobby's and the battle's Tutorial.
class TutorialDispatch : public Behaviour {
 public:
  // Process-wide: reset by ResetRun().
  static inline bool tutorialOn = false;
  static inline bool dontPlayTutorial = false;
  static void ResetProcessState() { tutorialOn = dontPlayTutorial = false; }

  // Lobby steps; ignored unless the tutorial is on.
  virtual void PlayTutorial(int value) = 0;
  // Battle steps; ignored unless the tutorial is on.
  virtual void PlayGameTutorial(int value) = 0;
  // Ends the lobby sequence wherever it stands (a reset of all progress).
  virtual void EndLobbySteps() = 0;
};

}  // namespace gh
