// The guided steps over both scenes. In order: what each scene must wire; the
// scenes' reports; the lobby's and the battle's steps; pointing, highlighting
// and window order; the popup; the per-frame checks that move a step on;
// placing the pointer and keeping the popup clear of what it points at.
#include "app/Tutorial.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "battle/GameManager.h"
#include "shared/TextPopup.h"
#include "shared/Timeline.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/tween.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"
#include "defenders/RopeBridge.h"
#include "defenders/RopeMaker.h"
#include "data/Turret.h"
#include "data/TutorialRecord.h"
#include "defenders/TurretController.h"
#include "defenders/TurretSpawn.h"
#include "platform/camera.h"
#include "battle/GoldManager.h"
#include "lobby/MainMenu.h"
#include "data/ModeDetails.h"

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

std::vector<RequiredRef> Tutorial::RequiredRefs() const {
  if (gameManager)
    return {
        {"stages", bool(stages)},           {"loadButton", bool(loadButton)}, {"ropeSetup", bool(ropeSetup)},
        {"turretSetup", bool(turretSetup)}, {"pointer", bool(pointer)},
    };
  return {
      {"tutorialPanel", bool(tutorialPanel)},   {"pointer", bool(pointer)},
      {"playButton", bool(playButton)},         {"equipmentButton", bool(equipmentButton)},
      {"purchaseButton", bool(purchaseButton)}, {"addButton", bool(addButton)},
      {"turretBanner", bool(turretBanner)},     {"buyButton", bool(buyButton)},
      {"lobbyButton", bool(lobbyButton)},       {"windowManager", bool(windowManager)},
      {"shopPanel", bool(shopPanel)},           {"equipmentPanel", bool(equipmentPanel)},
      {"shopButton", bool(shopButton)},         {"settingsButton", bool(settingsButton)},
  };
}

void Tutorial::PlayTutorial(int value) {
  if (!tutorialOn) return;
  const int c = tutorialCount;
  // The steps after EQUIP hold only while a turret is equipped: PLAY refused
  // for want of one ends nothing, and leaving the equipment without one
  // leads back to it (LobbyChecks).
  const bool equipped = !MainMenu::equippedTurrets.empty();
  if (c == 9) {
    if (equipped) LobbyStep(9);  // any report ends the sequence
    return;
  }
  // The EQUIPMENT tab is expected twice: at step 3 and at step 6.
  if ((value == c && c >= kLobbyUp && c <= kLobbyTurretBought) || (value == kLobbyEquipmentOpened && c == 6) ||
      (value == kLobbyTurretEquipped && c == 7) || (value == kLobbyEquipmentLeft && c == 8 && equipped))
    LobbyStep(c);
}

void Tutorial::EndLobbySteps() {
  if (tutorialOn && tutorialPanel && tutorialPanel->activeSelf()) LobbyStep(9);
}

void Tutorial::PlayGameTutorial(int value) {
  if (!tutorialOn) return;
  const int c = tutorialCount;
  if (c == 10) return BattleStep(10);
  // Step 2 follows step 1 by itself.
  if (value == c && c != 2 && c >= kBattleSetUp && c < kBattleUpgradeConfirmed) BattleStep(c);
}

bool Tutorial::StepWordsShown() const { return tutorialOn && TextPopup::Showing(lastPopup_.get()); }

void Tutorial::LobbyStep(int step) {
  Timeline::Report(
      TimelineEvent::WithText("tutorial", "lobby " + (step == 9 ? std::string("End") : std::to_string(step))));
  switch (step) {
    case 1:
      ShowOverlay();
      PointAt(playButton.get(), -1);
      HighlightPlay(true);
      Popup("Try clicking the highlighted PLAY Button");
      tutorialCount = 2;
      break;
    case 2:
      SetWindowOrder(raiseWindowIndex);
      HighlightPlay(false);
      stepText_.clear();  // the refusal said what to do; PLAY's text no longer holds
      PointAt(equipmentButton.get(), 1);
      tutorialCount = 3;
      break;
    case 3:
      PointAt(purchaseButton.get(), -1, 0.5f);
      Popup(
          "Looks like you will need to purhcase a turret first, lets head to the SHOP, you can click "
          "Purchase");
      tutorialCount = 4;
      break;
    case 4:
      // At the first turret's banner, then at its BUY (LobbyChecks).
      PointAt(turretBanner.get(), 1, 0.5f);
      Popup("This is the Shop, now try clicking the first turret banner and proceed to buy it");
      tutorialCount = 5;
      break;
    case 5:
      PointAt(equipmentButton.get(), 1);
      Popup("Lets head back to the EQUIPMENT tab and equip the newly purchased turret");
      tutorialCount = 6;
      break;
    case 6:
      ShowPointer(true);
      PointAt(addButton.get(), -1, 0.5f);
      Popup("By clicking the (+) Button under the EQUIP, you can equip the currently selected turret");
      tutorialCount = 7;
      break;
    case 7:
      PointAt(lobbyButton.get(), -1, 0.5f);
      Popup("Head to the LOBBY so we can continue further");
      tutorialCount = 8;
      break;
    case 8:
      SetWindowOrder(lowerWindowIndex);
      ShowPointer(true);
      PointAt(playButton.get(), -1);
      HighlightPlay(true);
      Popup("Now hit PLAY Button again, we can finally start\n<size=75%> Tip: Click on this popup to close it");
      tutorialCount = 9;
      break;
    default:  // the end; tutorialOn stays set and carries the tutorial into the battle
      ShowPointer(false);
      target_ = nullptr;
      // Its words go with the step.
      TextPopup::Dismiss(lastPopup_.get());
      stepText_.clear();
      if (tutorialPanel) tutorialPanel->SetActive(false);
      HighlightPlay(false);
      RaiseMenu(false);
      tutorialCount = 1;
      choosing_ = true;
      break;
  }
  // Where a restart takes them up again.
  if (step == 9) TutorialRecord::SaveBattleToCome();
  else TutorialRecord::SaveLobbyStep(tutorialCount);
}

void Tutorial::ShowOverlay() {
  if (tutorialPanel) tutorialPanel->SetActive(true);
  RaiseMenu(true);
  ShowPointer(true);
}

void Tutorial::ResumeLobbySteps(int reached) {
  if (!tutorialOn) return;
  MainMenu* menu = MainMenu::instance.get();
  const bool owned = menu && !menu->ownedTurrets.empty(), equipped = !MainMenu::equippedTurrets.empty();
  // A new run shows the home screen: each step resumes as it stands there,
  // pointing at what opens its panel.
  if (!equipped && !owned && reached <= 2) return LobbyStep(1);
  ShowOverlay();
  if (equipped) LobbyStep(8);           // PLAY again
  else if (owned) LobbyStep(5);         // back to the equipment to equip it
  else if (reached >= 4) LobbyStep(3);  // to the shop
  else LobbyStep(2);                    // PLAY was refused: the equipment
}

void Tutorial::BattleStep(int step) {
  Timeline::Report(
      TimelineEvent::WithText("tutorial", "battle " + (step == 10 ? std::string("End") : "V" + std::to_string(step))));
  switch (step) {
    case 1:
      SetActionsInteractable(false);
      ShowPointer(true);
      PointAt(NextWaveIcon(), 1);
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
      PointLater(ropeSetup, 1);
      break;
    case 4:
      ShowPointer(false);
      Popup("Click on any Flat surface EXCEPT the Road and drag your finger to set the Contraption");
      tutorialCount = 5;
      break;
    case 5:
      Popup("Now with that out of the way, continue by clicking the Turret SETUP button");
      tutorialCount = 6;
      PointLater(turretSetup, 1);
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
      // Only now: a game quit or reloaded part-way has the steps again in
      // its next battle.
      TutorialRecord::SaveFinished();
      ShowPointer(false);
      Popup("Thats it, defeat the waves of Monsters, earn COINS & obtain CASH for SPECIAL UPGRADES later!");
      tutorialCount = 1;
      break;
  }
}

GameObject* Tutorial::NextWaveIcon() const {
  // The icon of the wave to come, which shows its monster; the strip itself
  // is mostly empty bar.
  if (gameManager) {
    const auto& icons = gameManager->waveIcons;
    const int next = gameManager->currentWave;
    if (next >= 0 && next < static_cast<int>(icons.size()) && icons[next] && icons[next]->activeInHierarchy())
      return icons[next];
  }
  return stages.get();
}

void Tutorial::StepV2() {
  if (!tutorialOn || tutorialCount != 2) return;
  Timeline::Report(TimelineEvent::WithText("tutorial", "battle V2"));
  SetActionsInteractable(true);
  ShowPointer(true);
  PointAt(loadButton.get(), 1);
  Popup("Click the button to bring up a List of possible ACTIONS");
  tutorialCount = 3;
}

void Tutorial::PointAt(GameObject* target, int side, float size) {
  if (target != target_.get()) targetSeen_ = targetLost_ = false;
  target_ = target;
  side_ = side;
  size_ = size;
  PlacePointer();
}

void Tutorial::ShowPointer(bool shown) {
  if (pointer) pointer->SetActive(shown);
  if (!shown) target_ = nullptr;
}

void Tutorial::PointLater(Ref<GameObject> target, int side) {
  Engine::Get().tweens().Value(gameObject, 0, 1, 1).setOnComplete([self = Ref<Tutorial>(this), target, side] {
    if (!self || !self->pointer) return;
    self->ShowPointer(true);
    self->PointAt(target.get(), side);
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

void Tutorial::RaiseMenu(bool raised) {
  if (!settingsButton || !tutorialPanel) return;
  if (raised) {
    if (settingsButton->transform.parent() != &tutorialPanel->transform) {
      Transform* own = settingsButton->transform.parent();
      menuParent_ = own ? own->gameObject : nullptr;
      ReparentKeepingPlace(settingsButton.get(), &tutorialPanel->transform);
    }
  } else if (menuParent_ && settingsButton->transform.parent() == &tutorialPanel->transform) {
    ReparentKeepingPlace(settingsButton.get(), &menuParent_->transform);
  }
}

void Tutorial::OrderWindows() {
  if (!tutorialPanel || !tutorialPanel->activeSelf()) return;
  MainMenu* menu = MainMenu::instance.get();
  const bool raise = (tutorialCount >= 3 && tutorialCount <= 8) || (menu && menu->menuOpen);
  const int index = raise ? raiseWindowIndex : lowerWindowIndex;
  if (index != windowIndex_) SetWindowOrder(index);
}

void Tutorial::SetActionsInteractable(bool interactable) {
  if (gameManager && gameManager->optionObj) gameManager->optionObj->interactable = interactable;
}

void Tutorial::SetWindowOrder(int index) {
  windowIndex_ = index;
  if (windowManager) windowManager->transform.SetSiblingIndex(index);
}

void Tutorial::Popup(const std::string& text) {
  stepText_ = text;
  TextPopup::Show(text);
  TextPopup* service = TextPopup::instance.get();
  lastPopup_ = service ? service->popup : nullptr;
  stepPopupUp_ = bool(lastPopup_);
  displaced_ = false;
}

void Tutorial::RestoreDisplacedPopup() {
  TextPopup* service = TextPopup::instance.get();
  GameObject* now = service ? service->popup.get() : nullptr;
  if (!lastPopup_ && stepPopupUp_) {
    // The step's popup went this frame: timed out or tapped (nothing shown
    // now), or replaced by another popup.
    stepPopupUp_ = false;
    displaced_ = now != nullptr;
  }
  if (displaced_ && !now) {
    displaced_ = false;
    if (!stepText_.empty()) Popup(stepText_);
  }
}

namespace {

bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

// A control a finger reaches now: not covered, on screen.
bool Reachable(GameObject* o) {
  if (!o || !o->activeInHierarchy()) return false;
  glm::vec2 at;
  std::string why;
  return ui::EventSystem::Reachable(o->name, &at, &why) != nullptr;
}

// The X (or back, or cancel) a finger reaches now: what closes the panel
// lying over a step's control.
GameObject* ReachableClose() {
  GameObject* found = nullptr;
  Engine::Get().ForEachObject([&](GameObject& o) {
    if (found || o.destroyed() || !o.activeInHierarchy() || !o.GetComponent<ui::Button>()) return;
    if (!o.name.ends_with("CloseButton") && !o.name.ends_with("BackButton")) return;
    if (Reachable(&o)) found = &o;
  });
  return found;
}

ui::Rect RectOf(GameObject* o) {
  auto* rt = o ? o->GetComponent<ui::RectTransform>() : nullptr;
  if (!rt) return {};
  ui::Rect r = rt->WorldRect();
  return {glm::min(r.min, r.max), glm::max(r.min, r.max)};
}

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

void Tutorial::Update() {
  if (!tutorialOn) return;
  if (playButton) LobbyChecks();
  else if (gameManager) BattleChecks();
}

void Tutorial::GuideSelection() {
  // No card open, START refuses: the hand is on the card until one is.
  GameObject* want = ModeDetails::currentCardOpen < 0 ? cardButton.get() : startButton.get();
  if (!Reachable(want)) {
    if (pointer && pointer->activeSelf()) ShowPointer(false);
    return;
  }
  if (want != target_.get()) {
    ShowPointer(true);
    PointAt(want, -1, want == cardButton.get() ? 0.5f : 0.8f);
  }
}

void Tutorial::LobbyChecks() {
  MainMenu* menu = MainMenu::instance.get();
  if (!menu) return;
  if (choosing_) return GuideSelection();
  const bool owned = !menu->ownedTurrets.empty(), equipped = !MainMenu::equippedTurrets.empty();
  const bool shop = Shown(shopPanel), equipment = Shown(equipmentPanel) && !shop;
  const int c = tutorialCount;
  if (c >= 8 && owned && !equipped) {
    // The EQUIP undone (UNEQUIP): back to asking for it, where it can be done.
    HighlightPlay(false);
    LobbyStep(equipment ? 6 : 5);
  } else if ((c == 4 || c == 3) && owned && equipment) {
    // A turret bought from the shop's own button before the equipment asked
    // for it: the steps about buying have nothing left to ask.
    tutorialCount = 6;
    LobbyStep(6);
  } else if (c == 3 && equipment) {
    LobbyStep(3);
  } else if (c == 4 && shop) {
    LobbyStep(4);
  } else if (c == 5 && owned) {
    LobbyStep(5);
  } else if (c == 6 && equipment) {
    LobbyStep(6);
  } else if (c == 7 && equipped) {
    LobbyStep(7);
  } else if (c == 7 && owned && !Shown(equipmentPanel)) {
    // The equipment closed before EQUIP (or after an UNEQUIP): back to the
    // step that leads to it, words and all.
    LobbyStep(5);
  } else if (c == 8 && !shop && !Shown(equipmentPanel) && equipped) {
    LobbyStep(8);
  }
  OrderWindows();
  // In the shop the hand moves from the banner to its BUY once it is open.
  if (tutorialCount == 5) target_ = Reachable(buyButton.get()) ? buyButton : turretBanner;
}

void Tutorial::BattleChecks() {
  GameManager* gm = gameManager;
  TurretSpawn* spawn = gm->turretSpawn;
  RopeMaker* rope = spawn ? spawn->ropeMaker : nullptr;
  GoldManager* gold = GoldManager::instance.get();
  const int coins = gold ? gold->GoldCount : 0;
  const bool ropeLaid = Engine::Get().FindObjectOfType<RopeBridge>() != nullptr;
  const bool placed = spawn && !spawn->turretControllers.empty();
  int cheapest = -1;
  if (spawn)
    for (Turret* t : spawn->turrets)
      if (t && (cheapest < 0 || t->COST() < cheapest)) cheapest = t->COST();
  const int c = tutorialCount;
  if (c == 3 && gm->barOut) BattleStep(3);
  else if (c == 4 && rope && rope->makeRope) BattleStep(4);
  else if ((c == 4 || c == 5) && ropeLaid) {
    if (tutorialCount == 4) BattleStep(4);
    BattleStep(5);
  } else if ((c == 4 || c == 5) && !(rope && rope->makeRope) &&
             coins < RopeMaker::kRopeCost + (placed ? 0 : std::max(cheapest, 0))) {
    // No coins for a rope besides the first turret (the rope refuses them):
    // on to the turret.
    tutorialCount = 5;
    BattleStep(5);
  } else if (c == 6 && spawn && (spawn->turretSpawnClicked || placed)) BattleStep(6);
  else if (c == 7 && placed) BattleStep(7);
  else if ((c == 6 || c == 7) && !placed && (cheapest < 0 || coins < cheapest) && !(spawn && spawn->menuShown()))
    BattleStep(10);  // no turret to be had: the waves come
  if (!tutorialOn) return;
  // A mode the step does not ask for (placement while the rope is awaited, a
  // rope while the turret is): its own hint says what to do, and the step's
  // words step aside until it is left.
  const int now = tutorialCount;
  const bool placing = spawn && spawn->turretSpawnClicked, roping = rope && rope->makeRope;
  const bool aside = (placing && now != 6 && now != 7) || (roping && now != 4 && now != 5);
  if (aside && !modeAside_) TextPopup::Dismiss(lastPopup_.get());
  else if (!aside && modeAside_ && !stepText_.empty() && !TextPopup::Showing(lastPopup_.get())) Popup(stepText_);
  modeAside_ = aside;
  // However it stands, a step that waits too long lets the waves come. Idle
  // time counts against stepPatience; a finger down, a mode on or a turret
  // menu open is a player at work on the step, however slow (unless no turret
  // is to be had), held only by the far longer busyPatience.
  if (waitingFor_ != tutorialCount) {
    waitingFor_ = tutorialCount;
    waited_ = waitedBusy_ = 0;
  }
  const bool turretOutOfReach = tutorialCount >= 6 && !placed && (cheapest < 0 || coins < cheapest);
  const bool busy = Input::touchCount() > 0 || (rope && rope->makeRope) ||
                    (spawn && (spawn->turretSpawnClicked || spawn->menuShown()));
  if (tutorialCount >= 3) (busy && !turretOutOfReach ? waitedBusy_ : waited_) += Time::deltaTime;
  if (waited_ > stepPatience || waited_ + waitedBusy_ > busyPatience) BattleStep(10);
}

void Tutorial::LateUpdate() {
  if (!pointer) return;
  if (!tutorialOn) {
    // The last step's words stay up a while over the turret's panel.
    TextPopup* service = TextPopup::instance.get();
    if (lastPopup_ && service && service->popup.get() == lastPopup_.get()) KeepPopupClear();
    return;
  }
  RestoreDisplacedPopup();
  if (target_ || shownTarget_) PlacePointer();
  KeepPopupClear();
}

void Tutorial::PlacePointer() {
  shownTarget_ = nullptr;
  if (!pointer || !target_) return;
  float size = size_;
  GameObject* target = target_.get();
  // A panel over the control: point at what closes it. Nothing to tap at all
  // (a menu over the battle): no hand.
  glm::vec2 at0;
  std::string why;
  // In the lobby a step's words come with its control when a panel that was
  // over it goes (its popup went with that panel's screen).
  const bool lobby = playButton != nullptr;
  if (GameObject* reach = ui::EventSystem::Reachable(target->name, &at0, &why)) {
    target = reach;
    if (targetLost_ && !stepText_.empty() && !TextPopup::Showing(lastPopup_.get())) Popup(stepText_);
    targetSeen_ = true;
    targetLost_ = false;
  } else if (target->GetComponent<ui::Button>()) {
    // Its panel closed: point at what opens it; covered: at what closes
    // the panel over it.
    GameObject* opener = target->activeInHierarchy() ? nullptr : OpenerOf(target);
    target = opener ? opener : ReachableClose();
    if (opener) size = 1;  // a small control's size is not the opener's
    targetLost_ = targetSeen_ || lobby;
  } else {
    targetLost_ = targetSeen_ || lobby;
  }
  if (!target) {
    pointer->SetActive(false);
    return;
  }
  pointer->SetActive(true);
  shownTarget_ = target;
  auto* rect = pointer->GetComponent<ui::RectTransform>();
  if (!rect) return;
  if (handSize_.x <= 0) handSize_ = rect->sizeDelta;
  const ui::Rect to = RectOf(target);
  const glm::vec2 canvas = ui::CanvasSize();
  constexpr float kGap = 6;
  // Beside it on the step's side, on the other side, above it, below it.
  struct Place {
    Pointing pointing;
    ui::Rect at;
  };
  std::array<Place, 4> places{};
  int n = 0;
  auto add = [&](Pointing p) {
    const bool across = p == Pointing::Down || p == Pointing::Up;
    const glm::vec2 half = (across ? glm::vec2(handSize_.y, handSize_.x) : handSize_) * 0.5f * size;
    glm::vec2 c;
    if (p == Pointing::Left) c = {to.max.x + kGap + half.x, to.center().y};
    else if (p == Pointing::Right) c = {to.min.x - kGap - half.x, to.center().y};
    else if (p == Pointing::Down) c = {to.center().x, to.max.y + kGap + half.y};
    else c = {to.center().x, to.min.y - kGap - half.y};
    // Slid along the target's side to stay on screen, never past its end.
    auto slide = [](float v, float lo, float hi, float edgeLo, float edgeHi) {
      lo = std::max(lo, edgeLo);
      hi = std::min(hi, edgeHi);
      return lo <= hi ? std::clamp(v, lo, hi) : v;
    };
    if (across) c.x = slide(c.x, to.min.x, to.max.x, half.x, canvas.x - half.x);
    else c.y = slide(c.y, to.min.y, to.max.y, half.y, canvas.y - half.y);
    const ui::Rect r{c - half, c + half};
    if (r.min.x < 0 || r.min.y < 0 || r.max.x > canvas.x || r.max.y > canvas.y) return;
    places[n++] = {p, r};
  };
  add(side_ > 0 ? Pointing::Left : Pointing::Right);
  add(side_ > 0 ? Pointing::Right : Pointing::Left);
  add(Pointing::Down);
  add(Pointing::Up);
  if (n == 0) {
    // Nowhere on screen beside it (a target wider than the screen): on its side, clamped.
    const glm::vec2 half = handSize_ * 0.5f * size;
    const glm::vec2 c = glm::clamp(glm::vec2(to.min.x - kGap - half.x, to.center().y), half, canvas - half);
    places[n++] = {Pointing::Right, {c - half, c + half}};
  }
  // The first place that covers no other control, else the one covering least.
  ui::Rect area = places[0].at;
  for (int i = 1; i < n; ++i) area = {glm::min(area.min, places[i].at.min), glm::max(area.max, places[i].at.max)};
  OtherControls(target, area);
  int best = 0;
  float least = -1;
  for (int i = 0; i < n; ++i) {
    float covered = 0;
    for (const ui::Rect& o : otherControls_) {
      const glm::vec2 lo = glm::max(places[i].at.min, o.min), hi = glm::min(places[i].at.max, o.max);
      if (lo.x < hi.x && lo.y < hi.y) covered += (hi.x - lo.x) * (hi.y - lo.y);
    }
    if (least < 0 || covered < least) {
      least = covered;
      best = i;
    }
    if (covered == 0) break;
  }
  pointing_ = places[best].pointing;
  const bool across = pointing_ == Pointing::Down || pointing_ == Pointing::Up;
  rect->sizeDelta = across ? glm::vec2(handSize_.y, handSize_.x) : handSize_;
  // At scale 1 the hand points left, at what lies to its left; pointing the
  // other ways is the picture's business.
  const float sx = pointing_ == Pointing::Right ? -size : size;
  pointer->transform.localScale = glm::vec3(sx, size, size);
  rect->anchoredPosition += places[best].at.center() - rect->WorldRect().center();
}

void Tutorial::OtherControls(GameObject* target, const ui::Rect& area) {
  otherControls_.clear();
  // One reference in the closure keeps std::function from allocating each frame.
  struct Ask {
    GameObject* target;
    GameObject* hand;
    ui::Rect area;
    std::vector<ui::Rect>* out;
  } ask{target, pointer.get(), area, &otherControls_};
  Engine::Get().ForEachObject([&ask](GameObject& o) {
    auto related = [](const GameObject* a, const GameObject* b) {
      for (const Transform* t = &a->transform; t; t = t->parent())
        if (t == &b->transform) return true;
      return false;
    };
    if (o.destroyed() || !o.activeInHierarchy()) return;
    auto* b = o.GetComponent<ui::Button>();
    auto* s = o.GetComponent<ui::Slider>();
    if (!((b && !b->passesTouches) || (s && s->drawn)) || !ui::IsInteractable(o)) return;
    if (ask.target && (related(&o, ask.target) || related(ask.target, &o))) return;
    if (ask.hand && related(&o, ask.hand)) return;
    const ui::Rect r = RectOf(&o);
    if (!Overlap(r, ask.area)) return;
    // Only what a finger reaches now: a control under the overlay or a panel
    // is not one the player may need.
    GameObject* hit = ui::EventSystem::ControlAt(ui::EventSystem::CanvasToScreen(r.center()));
    for (Transform* t = hit ? &hit->transform : nullptr; t; t = t->parent())
      if (t == &o.transform) {
        ask.out->push_back(r);
        return;
      }
  });
}

GameObject* Tutorial::OpenerOf(GameObject* target) const {
  auto inside = [target](const Ref<GameObject>& panel) {
    for (Transform* t = &target->transform; t; t = t->parent())
      if (panel && t == &panel->transform) return true;
    return false;
  };
  std::vector<GameObject*> openers;
  // The step waiting for the shop is met by the shop's own button as well.
  if (inside(shopPanel) || tutorialCount == 4) openers = {shopButton.get(), purchaseButton.get()};
  else if (inside(equipmentPanel)) openers = {equipmentButton.get()};
  for (GameObject* o : openers)
    if (Reachable(o)) return o;
  return nullptr;
}

namespace {

// A few rectangles without a heap allocation: the popup is kept clear every frame.
struct Rects {
  std::array<ui::Rect, 6> at{};
  int n = 0;
  void Add(const ui::Rect& r) {
    if (n < static_cast<int>(at.size())) at[n++] = r;
  }
  const ui::Rect* begin() const { return at.data(); }
  const ui::Rect* end() const { return at.data() + n; }
  bool empty() const { return n == 0; }
};

// The placed turret as it shows on screen: the control the step after its
// placement asks the player to tap.
ui::Rect TurretOnScreen(const TurretController& turret) {
  const glm::vec3 at = turret.transform().position();
  ui::Rect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
  Camera* cam = Camera::main();
  if (!cam) return {};
  // A box round its base and barrel, with a little room.
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 corner = at + glm::vec3(k & 1 ? 2.5f : -2.5f, k & 2 ? 4.0f : 0.0f, k & 4 ? 2.5f : -2.5f);
    const glm::vec2 c = ui::EventSystem::ScreenToCanvas(glm::vec2(cam->WorldToScreenPoint(corner)));
    r.min = glm::min(r.min, c);
    r.max = glm::max(r.max, c);
  }
  return r;
}

// The battle's turret menus on screen: each one's buttons (with the turret's
// info line) as one block, so the popup never sits in a gap between them; the
// description box had better stay in sight too.
void TurretMenuParts(GameManager* gm, int step, Rects* keep, Rects* rather) {
  TurretSpawn* spawn = gm ? gm->turretSpawn : nullptr;
  if (!spawn) return;
  for (GameObject* menu : {spawn->turretSelectUI, spawn->turretStatsUI}) {
    if (!menu || !menu->activeInHierarchy()) continue;
    std::optional<ui::Rect> block;
    for (Transform* part : menu->transform.children()) {
      GameObject* o = part->gameObject;
      if (!o->activeSelf() || !o->GetComponent<ui::RectTransform>()) continue;
      const ui::Rect r = RectOf(o);
      if (o == spawn->statsDisplayWindow) rather->Add(r);
      else block = block ? ui::Rect{glm::min(block->min, r.min), glm::max(block->max, r.max)} : r;
    }
    if (block) keep->Add(*block);
  }
  // Waiting for a tap on the turret just placed.
  if (step == 8 && !spawn->menuShown() && !spawn->turretControllers.empty() && spawn->turretControllers.back())
    keep->Add(TurretOnScreen(*spawn->turretControllers.back()));
}

}  // namespace

void Tutorial::KeepPopupClear() {
  TextPopup* service = TextPopup::instance.get();
  GameObject* popup = service ? service->popup.get() : nullptr;
  if (!popup) return;
  auto* rt = popup->GetComponent<ui::RectTransform>();
  if (!rt) return;
  Rects keep, rather;
  if (shownTarget_) keep.Add(RectOf(shownTarget_.get()));
  if (pointer && pointer->activeInHierarchy()) keep.Add(RectOf(pointer.get()));
  if (!playButton) TurretMenuParts(gameManager, tutorialCount, &keep, &rather);
  if (keep.empty()) return;
  const bool lobby = playButton != nullptr;
  if (lobby) OtherControls(shownTarget_.get(), {glm::vec2(0), ui::CanvasSize()});
  // Its full size, whatever its spring-in scale now.
  const glm::vec2 canvas = ui::CanvasSize(), half = rt->sizeDelta * 0.5f;
  const glm::vec2 origin = canvas * rt->anchorMin;
  auto clearAt = [&](glm::vec2 p, bool strict) {
    const glm::vec2 c = origin + p;
    const ui::Rect r{c - half, c + half};
    if (r.min.x < 0 || r.min.y < 0 || r.max.x > canvas.x || r.max.y > canvas.y) return false;
    for (const ui::Rect& a : keep)
      if (Overlap(r, a)) return false;
    if (strict)
      for (const ui::Rect& a : rather)
        if (Overlap(r, a)) return false;
    return true;
  };
  // Where it was, where it usually goes, or beside everything it keeps clear
  // of: just above, just below, or (on a wide screen) to one side.
  constexpr float kGap = 12;
  const float h = canvas.y * 0.5f;
  for (bool strict : {true, false}) {
    ui::Rect all = *keep.begin();
    auto grow = [&all](const Rects& list) {
      for (const ui::Rect& a : list) all = {glm::min(all.min, a.min), glm::max(all.max, a.max)};
    };
    grow(keep);
    if (strict) grow(rather);
    const float ys[] = {rt->anchoredPosition.y,
                        -260.0f,
                        260.0f,
                        0.0f,
                        -(h - half.y - 10),
                        h - half.y - 150,
                        all.max.y + kGap + half.y - origin.y,
                        all.min.y - kGap - half.y - origin.y};
    const float xs[] = {rt->anchoredPosition.x, 0.0f, all.max.x + kGap + half.x - origin.x,
                        all.min.x - kGap - half.x - origin.x};
    // Of the places clear of all that, the first covering the least of the
    // other controls a finger may want (in the lobby; the battle's field
    // takes the taps there).
    std::optional<glm::vec2> best;
    float least = 0;
    for (float x : xs)
      for (float y : ys) {
        if (!clearAt({x, y}, strict)) continue;
        const glm::vec2 c = origin + glm::vec2(x, y);
        float covered = 0;
        // A control whose middle it hides counts for more than any edge.
        if (lobby)
          for (const ui::Rect& o : otherControls_) {
            const glm::vec2 lo = glm::max(c - half, o.min), hi = glm::min(c + half, o.max);
            if (lo.x < hi.x && lo.y < hi.y) covered += (hi.x - lo.x) * (hi.y - lo.y);
            if (ui::Rect{c - half, c + half}.Contains(o.center())) covered += 1e7f;
          }
        if (!best || covered < least) {
          best = glm::vec2(x, y);
          least = covered;
        }
        if (covered == 0) break;
      }
    if (best) {
      rt->anchoredPosition = *best;
      return;
    }
  }
}

}  // namespace gh
