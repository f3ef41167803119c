#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/behaviour.h"
#include "platform/ui/widgets.h"
#include "shared/TutorialDispatch.h"

namespace gh {

class GameManager;

// Guided first steps, in the lobby and in the first battle. Each scene holds its
// own Tutorial; the two flags are shared. Controls and game actions report
// their numbers, and a report moves the tutorial on only when it is the one the
// current step waits for.
class Tutorial : public TutorialDispatch {
 public:
  // Lobby.
  Ref<GameObject> tutorialPanel;  // overlay; a highlighted button is moved into it
  Ref<GameObject> pointer;
  Ref<GameObject> playButton, equipmentButton, purchaseButton, addButton;
  Ref<GameObject> turretBanner, buyButton, lobbyButton;  // no step points at these
  Ref<GameObject> windowManager;                         // the window stack
  Ref<GameObject> shopPanel, equipmentPanel;
  Ref<GameObject> shopButton;  // the home screen's SHOP
  // MENU stays above the overlay for the whole lobby sequence, so a player
  // can always reach the settings (and reset) without finishing it.
  Ref<GameObject> settingsButton;
  // The mode selection, where the hand leads after PLAY: the first card, then START.
  Ref<GameObject> cardButton, startButton;
  // Its sibling index above the overlay (steps 2 to 7) and under it.
  int raiseWindowIndex = 13, lowerWindowIndex = 5;
  // Battle.
  Ref<GameObject> stages;      // the wave icon strip
  Ref<GameObject> loadButton;  // opens the list of actions
  Ref<GameObject> ropeSetup, turretSetup;

  int tutorialCount = 1;
  GameManager* gameManager = nullptr;
  // Idle game seconds a battle step may wait before the guided steps give way
  // to the waves: a player who cannot or will not do it is never held for ever.
  float stepPatience = 45;
  // And in all, however busy: a ring left open does not hold them for ever.
  float busyPatience = 300;

  // A step also moves on when what it waits for is already there (a panel
  // open, a turret owned or equipped, a rope laid, a turret placed), so no
  // order of taps strands the player.
  void Update() override;
  // The battle's controls when it has a driver, the lobby's otherwise.
  std::vector<RequiredRef> RequiredRefs() const override;
  // The pointer follows its target's rectangle and the popup keeps clear of it.
  void LateUpdate() override;
  // What the pointer points at now (null while hidden).
  GameObject* pointerTarget() const { return shownTarget_.get(); }
  // The way the finger points: from the target's right it points left, from
  // above it points down. The pointer's picture follows it.
  enum class Pointing { Left, Right, Down, Up };
  Pointing pointing() const { return pointing_; }

  // Lobby steps; ignored unless the tutorial is on.
  void PlayTutorial(int value) override;
  // Ends the lobby sequence wherever it stands (a reset of all progress).
  void EndLobbySteps() override;
  void ResumeLobbySteps(int reached) override;
  // Battle steps; ignored unless the tutorial is on.
  void PlayGameTutorial(int value) override;
  bool StepWordsShown() const override;

 private:
  void LobbyStep(int step);
  // The overlay up, MENU above it, the pointer shown: where the lobby's steps start.
  void ShowOverlay();
  void BattleStep(int step);
  void StepV2();
  GameObject* NextWaveIcon() const;
  // The pointer beside `target`: on its left (side -1, pointing right) or its
  // right (side 1) by preference, else above or below it, wherever it fits on
  // screen without covering another control a finger may want, at the given size.
  void PointAt(GameObject* target, int side, float size = 1);
  void ShowPointer(bool shown);
  // After one second of game time, and only if the pointer is still there.
  void PointLater(Ref<GameObject> target, int side);
  void LobbyChecks();
  // After the lobby's steps, on the mode selection: a card first, then START.
  void GuideSelection();
  void BattleChecks();
  void PlacePointer();
  // Fills otherControls_: the controls a finger reaches now, besides the
  // target and what holds it or lies in it, meeting `area`.
  void OtherControls(GameObject* target, const ui::Rect& area);
  // What opens the closed panel holding `target`, if a finger reaches it.
  GameObject* OpenerOf(GameObject* target) const;
  void KeepPopupClear();
  void HighlightPlay(bool highlighted);
  void RaiseMenu(bool raised);
  // The window stack above the overlay while a step's control is in a panel
  // or the settings are open, under it otherwise.
  void OrderWindows();
  void SetActionsInteractable(bool interactable);
  void SetWindowOrder(int index);
  // Shows the step's text and keeps it, to show again when the player comes
  // back to the step's control after a panel or a menu took it away.
  void Popup(const std::string& text);

  Ref<GameObject> initialParent_;  // the PLAY button's own parent while it sits in the overlay
  Ref<GameObject> menuParent_;     // MENU's own parent while it sits in the overlay
  int windowIndex_ = -1;           // the window stack's sibling index the steps last set
  Ref<GameObject> target_;         // what the current step points at
  Ref<GameObject> shownTarget_;    // what the pointer shows now (a panel's X when the target is covered)
  int side_ = 1;
  float size_ = 1;
  Pointing pointing_ = Pointing::Left;
  glm::vec2 handSize_{0};                // the pointer's size pointing sideways, at scale 1
  std::vector<ui::Rect> otherControls_;  // kept between frames: no allocation once warm
  std::string stepText_;
  Ref<GameObject> lastPopup_;  // the popup the steps showed last, kept clear after they end
  bool stepPopupUp_ = false;   // lastPopup_ was there last frame
  bool displaced_ = false;     // another popup (a notice) took its place: it comes back after
  // The step's words again once a notice that took their place has gone.
  void RestoreDisplacedPopup();
  bool choosing_ = false;      // the lobby's steps ended with PLAY: the mode selection is next
  bool targetSeen_ = false;    // the step's control has been reachable
  bool targetLost_ = false;    // and then was not
  int waitingFor_ = 0;         // the battle step whose patience runs
  float waited_ = 0, waitedBusy_ = 0;
  bool modeAside_ = false;  // the player is in a mode the step does not ask for
};

}  // namespace gh
