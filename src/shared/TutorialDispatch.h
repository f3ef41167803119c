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

  // What a scene reports to the guide: what the player has just done. Each
  // report moves the guide on when it is the one the current step waits for.
  enum TutorialStep : int {
    // Lobby.
    kLobbyUp = 1,
    kLobbyPlayPressed = 2,
    kLobbyEquipmentOpened = 3,  // waited for twice: before the shop and after the purchase
    kLobbyShopOpened = 4,
    kLobbyTurretBought = 5,
    kLobbyTurretEquipped = 6,
    kLobbyEquipmentLeft = 7,
    // Battle: each report runs the battle step of the same number.
    kBattleSetUp = 1,
    kBattleActionsOpened = 3,  // step 2 follows step 1 by itself
    kBattleRopeChosen = 4,
    kBattleRopeLaid = 5,
    kBattleTurretChosen = 6,
    kBattleTurretPlaced = 7,
    kBattleTurretSelected = 8,
    kBattleUpgradeChosen = 9,
    kBattleUpgradeConfirmed = 10,
  };
  // Lobby steps; ignored unless the tutorial is on.
  virtual void PlayTutorial(int value) = 0;
  // Battle steps; ignored unless the tutorial is on.
  virtual void PlayGameTutorial(int value) = 0;
  // Ends the lobby sequence wherever it stands (a reset of all progress).
  virtual void EndLobbySteps() = 0;
  // Takes the lobby sequence up again in a new run, where the player had
  // reached `reached` (the step it waited for) or at the first step whose
  // state is not there yet (a turret owned, a turret equipped).
  virtual void ResumeLobbySteps(int reached) = 0;
  // A step's words are on screen: the battle's own hints keep away, one
  // instruction at a time.
  virtual bool StepWordsShown() const { return false; }
};

}  // namespace gh
