/*
 * Finds the controls a tutorial walks through by object name and stores them in the Tutorial's
 * fields. A button with a positive step number also gets an extra click listener that passes the
 * number on, to PlayTutorial in the lobby and to PlayGameTutorial in battle. The search covers
 * what is under the canvas at that moment, so the widgets must be built before the wiring runs. A
 * name that is not found is logged and leaves its field null, and the rest is still wired.
 */
#include "content/TutorialWiring.h"

#include <string_view>

#include "app/Tutorial.h"
#include "content/TutorialPointer.h"
#include "platform/log.h"
#include "platform/ui/widgets.h"

namespace gh::content {
namespace {

// Depth-first, a parent before its children, so when a name occurs twice the first in child order
// wins. The root itself can match.
GameObject* FindDeep(GameObject& root, std::string_view name) {
  if (root.name == name) return &root;
  for (Transform* child : root.transform.children())
    if (GameObject* found = FindDeep(*child->gameObject, name)) return found;
  return nullptr;
}

// The control named `name`; reports `value` when it is a button and `value` > 0.
GameObject* Control(GameObject& canvas, std::string_view name, Tutorial& tutorial, int value, bool lobby) {
  GameObject* obj = FindDeep(canvas, name);
  if (!obj) {
    Log("Tutorial: no control named " + std::string(name));
    return nullptr;
  }
  if (value > 0) {
    if (auto* button = obj->GetComponent<ui::Button>()) {
      // The listener tests this Ref, and tutorialOn, at each click and not when it is added, so
      // switching the tutorial off stops the reports without removing listeners.
      Ref<Tutorial> t(&tutorial);
      button->AddListener([t, value, lobby] {
        if (!t || !Tutorial::tutorialOn) return;
        if (lobby) t->PlayTutorial(value);
        else t->PlayGameTutorial(value);
      });
    }
  }
  return obj;
}

}  // namespace

void WireBattleTutorial(Tutorial& tutorial, GameObject& canvas) {
  tutorial.stages = Control(canvas, "Stages", tutorial, 0, false);
  tutorial.loadButton = Control(canvas, "OptionsToggle", tutorial, Tutorial::kBattleActionsOpened, false);
  tutorial.ropeSetup = Control(canvas, "RopeButton", tutorial, Tutorial::kBattleRopeChosen, false);
  tutorial.turretSetup = Control(canvas, "TurretSetupButton", tutorial, Tutorial::kBattleTurretChosen, false);
  tutorial.pointer = TutorialPointer(&canvas.transform, tutorial);
}

void WireLobbyTutorial(Tutorial& tutorial, GameObject& canvas) {
  tutorial.playButton = Control(canvas, "PlayButton", tutorial, Tutorial::kLobbyPlayPressed, true);
  tutorial.equipmentButton = Control(canvas, "EquipmentButton", tutorial, Tutorial::kLobbyEquipmentOpened, true);
  // This button and ShopButton both lead to the shop, so they report the same step.
  tutorial.purchaseButton = Control(canvas, "EquipmentPurchaseButton", tutorial, Tutorial::kLobbyShopOpened, true);
  tutorial.shopButton = Control(canvas, "ShopButton", tutorial, Tutorial::kLobbyShopOpened, true);
  tutorial.settingsButton = Control(canvas, "SettingsButton", tutorial, 0, true);
  tutorial.turretBanner = Control(canvas, "ShopEntry0", tutorial, 0, true);
  tutorial.buyButton = Control(canvas, "PurchaseButton", tutorial, Tutorial::kLobbyTurretBought, true);
  tutorial.addButton = Control(canvas, "EquipButton", tutorial, Tutorial::kLobbyTurretEquipped, true);
  // Back to the lobby: leaving the equipment.
  tutorial.lobbyButton = Control(canvas, "EquipmentPanelCloseButton", tutorial, Tutorial::kLobbyEquipmentLeft, true);
  tutorial.shopPanel = Control(canvas, "ShopPanel", tutorial, 0, true);
  tutorial.equipmentPanel = Control(canvas, "EquipmentPanel", tutorial, 0, true);
  tutorial.cardButton = Control(canvas, "Card0Button", tutorial, 0, true);
  tutorial.startButton = Control(canvas, "StartButton", tutorial, 0, true);

  // Must come before the index loop below, which looks for this overlay among the canvas's
  // children.
  tutorial.tutorialPanel = TutorialOverlay(&canvas.transform);
  tutorial.pointer = TutorialPointer(&canvas.transform, tutorial);
  // The window stack goes just above the overlay (under the pointer) and back
  // to its own place.
  if (tutorial.windowManager) {
    const auto& children = canvas.transform.children();
    // Positions among the canvas's direct children: a window manager at 3 and an overlay at 9 give
    // lowerWindowIndex 3 and raiseWindowIndex 9. A window manager deeper in the tree matches
    // nothing, and lowerWindowIndex keeps its earlier value.
    for (size_t i = 0; i < children.size(); ++i) {
      if (children[i] == &tutorial.windowManager->transform) tutorial.lowerWindowIndex = static_cast<int>(i);
      if (children[i] == &tutorial.tutorialPanel->transform) tutorial.raiseWindowIndex = static_cast<int>(i);
    }
  }
}

}  // namespace gh::content
