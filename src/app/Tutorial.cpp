#include "app/Tutorial.h"

#include "battle/GameManager.h"
#include "battle/TextPopup.h"
#include "battle/Timeline.h"
#include "platform/engine.h"
#include "platform/tween.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

// Moves a UI object under `parent` without moving it on screen.
void ReparentKeepingPlace(GameObject* obj, Transform* parent) {
  auto* rect = obj->GetComponent<ui::RectTransform>();
  const glm::vec2 before = rect ? rect->WorldRect().center() : glm::vec2(0);
  obj->transform.SetParent(parent, false);
  if (rect) rect->anchoredPosition += before - rect->WorldRect().center();
}

}  // namespace

void Tutorial::PlayTutorial(int value) {
  if (!tutorialOn) return;
  const int c = tutorialCount;
  if (c == 9) return LobbyStep(9);  // any report ends the sequence
  // Value 3 (the EQUIPMENT tab) is expected twice: at step 3 and at step 6.
  if ((value == c && c >= 1 && c <= 5) || (value == 3 && c == 6) || (value == 6 && c == 7) ||
      (value == 7 && c == 8))
    LobbyStep(c);
}

void Tutorial::PlayGameTutorial(int value) {
  if (!tutorialOn) return;
  const int c = tutorialCount;
  if (c == 10) return BattleStep(10);
  if (value == c && value != 2 && c >= 1 && c <= 9) BattleStep(c);
}

void Tutorial::LobbyStep(int step) {
  Timeline::Report(TimelineEvent::WithText("tutorial", "lobby " + (step == 9 ? std::string("End") : std::to_string(step))));
  switch (step) {
    case 1:
      if (tutorialPanel) tutorialPanel->SetActive(true);
      ShowPointer(true);
      PointAt(playButton.get(), {-750, 0}, {-1, 1, 1});
      HighlightPlay(true);
      Popup("Try clicking the highlighted PLAY Button");
      tutorialCount = 2;
      break;
    case 2:
      SetWindowOrder(raiseWindowIndex);
      HighlightPlay(false);
      PointAt(equipmentButton.get(), {400, 0}, {1, 1, 1});
      tutorialCount = 3;
      break;
    case 3:
      PointAt(purchaseButton.get(), {-250, 0}, {-0.5f, 0.5f, 0.5f});
      Popup("Looks like you will need to purhcase a turret first, lets head to the SHOP, you can click "
            "Purchase");
      tutorialCount = 4;
      break;
    case 4:
      ShowPointer(false);
      Popup("This is the Shop, now try clicking the first turret banner and proceed to buy it");
      tutorialCount = 5;
      break;
    case 5:
      Popup("Lets head back to the EQUIPMENT tab and equip the newly purchased turret");
      tutorialCount = 6;
      break;
    case 6:
      ShowPointer(true);
      PointAt(addButton.get(), {-200, -25}, {-0.5f, 0.5f, 0.5f});
      Popup("By clicking the (+) Button under the EQUIP, you can equip the currently selected turret");
      tutorialCount = 7;
      break;
    case 7:
      ShowPointer(false);
      Popup("Head to the LOBBY so we can continue further");
      tutorialCount = 8;
      break;
    case 8:
      SetWindowOrder(lowerWindowIndex);
      ShowPointer(true);
      PointAt(playButton.get(), {-750, 0}, {-1, 1, 1});
      HighlightPlay(true);
      Popup("Now hit PLAY Button again, we can finally start\n<size=75%> Tip: Click on this popup to close it");
      tutorialCount = 9;
      break;
    default:  // the end; tutorialOn stays set and carries the tutorial into the battle
      ShowPointer(false);
      if (tutorialPanel) tutorialPanel->SetActive(false);
      HighlightPlay(false);
      tutorialCount = 1;
      break;
  }
}

void Tutorial::BattleStep(int step) {
  Timeline::Report(
      TimelineEvent::WithText("tutorial", "battle " + (step == 10 ? std::string("End") : "V" + std::to_string(step))));
  switch (step) {
    case 1:
      SetActionsInteractable(false);
      ShowPointer(true);
      PointAt(stages.get(), {550, -270});
      Popup("You can view the type of Monsters in the upcoming Wave from here");
      tutorialCount = 2;
      Engine::Get().tweens().Value(gameObject, 0, 1, 6).setOnComplete([self = Ref<Tutorial>(this)] {
        if (self) self->StepV2();
      });
      break;
    case 3:
      ShowPointer(false);
      Popup("The first two are the PAUSE & PLAY buttons, lets focus on the third one, its a ROPE TRAP");
      tutorialCount = 4;
      PointLater(ropeSetup, {200, 0});
      break;
    case 4:
      ShowPointer(false);
      Popup("Click on any Flat surface EXCEPT the Road and drag your finger to set the Contraption");
      tutorialCount = 5;
      break;
    case 5:
      Popup("Now with that out of the way, continue by clicking the Turret SETUP button");
      tutorialCount = 6;
      PointLater(turretSetup, {200, 0});
      break;
    case 6:
      ShowPointer(false);
      Popup("Click on any Flat surface EXCEPT the Road to setup the TURRET");
      tutorialCount = 7;
      break;
    case 7:
      Popup("Try clicking on the TURRET you just placed to UPGRADE it");
      tutorialCount = 8;
      break;
    case 8:
      Popup("Increase ATTACK SPEED, RANGE, DAMAGE or SELL UNIT, click and check description for more details");
      tutorialCount = 9;
      break;
    case 9:
      Popup("You can confirm the Upgrade by tapping TICK button but remember to check the COST always");
      tutorialCount = 10;
      break;
    default:  // the end: the waves may come
      tutorialOn = false;
      ShowPointer(false);
      Popup("Thats it, defeat the waves of Monsters, earn COINS & obtain CASH for SPECIAL UPGRADES later!");
      tutorialCount = 1;
      break;
  }
}

void Tutorial::StepV2() {
  if (!tutorialOn || tutorialCount != 2) return;
  Timeline::Report(TimelineEvent::WithText("tutorial", "battle V2"));
  SetActionsInteractable(true);
  ShowPointer(true);
  PointAt(loadButton.get(), {200, 0});
  Popup("Click the button to bring up a List of possible ACTIONS");
  tutorialCount = 3;
}

void Tutorial::PointAt(GameObject* target, glm::vec2 offset, glm::vec3 scale) {
  if (!pointer) return;
  pointer->transform.localScale = scale;
  auto* rect = pointer->GetComponent<ui::RectTransform>();
  auto* to = target ? target->GetComponent<ui::RectTransform>() : nullptr;
  if (!rect || !to) return;
  rect->anchoredPosition += to->WorldRect().center() + offset - rect->WorldRect().center();
}

void Tutorial::ShowPointer(bool shown) {
  if (pointer) pointer->SetActive(shown);
}

void Tutorial::PointLater(Ref<GameObject> target, glm::vec2 offset) {
  Engine::Get().tweens().Value(gameObject, 0, 1, 1).setOnComplete([self = Ref<Tutorial>(this), target, offset] {
    if (!self || !self->pointer) return;
    self->ShowPointer(true);
    self->PointAt(target.get(), offset);
  });
}

void Tutorial::HighlightPlay(bool highlighted) {
  if (!playButton || !tutorialPanel) return;
  if (highlighted) {
    if (playButton->transform.parent() != &tutorialPanel->transform) {
      Transform* own = playButton->transform.parent();
      initialParent_ = own ? own->gameObject : nullptr;
      ReparentKeepingPlace(playButton.get(), &tutorialPanel->transform);
    }
  } else if (initialParent_ && playButton->transform.parent() == &tutorialPanel->transform) {
    ReparentKeepingPlace(playButton.get(), &initialParent_->transform);
  }
}

void Tutorial::SetActionsInteractable(bool interactable) {
  if (gameManager && gameManager->optionObj) gameManager->optionObj->interactable = interactable;
}

void Tutorial::SetWindowOrder(int index) {
  if (windowManager) windowManager->transform.SetSiblingIndex(index);
}

void Tutorial::Popup(const std::string& text) { TextPopup::Show(text); }

}  // namespace gh
