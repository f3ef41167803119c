/*
 * Runs the battle menus for buying, upgrading and selling turrets. A ground tap goes to SpawnUI,
 * which stores the point and opens the ring of equipped turrets; SpawnTurret then charges the
 * coins and builds the chosen one at that point. A turret picked through TurretStats becomes the
 * selection that the option, confirmation and summary code works on. TurretOptions only previews a
 * choice, while TurretChanges carries it out. Turrets report their own destruction through Forget,
 * which keeps the list and the selection valid.
 */
#include "defenders/TurretSpawn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shared/SFX.h"
#include "shared/SoundIndexes.h"
#include "shared/TutorialDispatch.h"
#include "battle/BattleLedger.h"
#include "battle/GoldManager.h"
#include "shared/TextPopup.h"
#include "defenders/RopeMaker.h"
#include "data/Turret.h"
#include "defenders/TurretController.h"
#include "lobby/MainMenu.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {
// Accepts null, so callers can pass optional scene objects unchecked.
void Show(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

bool Shown(const GameObject* o) { return o && o->activeSelf(); }

void SetText(ui::Label* label, const std::string& text) {
  if (label) label->text = text;
}
}  // namespace

std::string TurretSpawn::FormatNumber(float v) {
  // Seven significant digits, trailing zeros dropped: what the player reads
  // instead of float noise (0.85, not 0.850000024).
  char buf[32];
  // The format switches to exponent form from ten million up.
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

// Derives the count from the prices, since each starts at one step and rises by one step per
// level-up. Prices 50, 50 and 25 add up to 125, which is 5 steps, less the 3 starting ones: 2
// level-ups.
int TurretSpawn::LevelUps(const TurretController& t) {
  const int step = TurretController::kLevelUpPriceStep;
  return std::max(0, (t.SCost + t.RCost + t.DCost) / step - 3);
}

std::string TurretSpawn::Summary(const TurretController& t) {
  // Each muzzle sends a shot per attack.
  const float shots = static_cast<float>(std::max<size_t>(1, t.muzzleFlashes().size()));
  const float dps = t.damagePerAttack * t.attackSpeed * shots;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(dps));
  std::string d = buf;
  // Drops a bare ".0": damage 10 at speed 1.5 from two muzzles reads "30", while 7.5 stays as it
  // is.
  if (d.size() > 2 && d.compare(d.size() - 2, 2, ".0") == 0) d.resize(d.size() - 2);
  return "Level " + std::to_string(1 + LevelUps(t)) + " \u00B7 " + d + " DPS \u00B7 Range " +
         FormatNumber(t.attackRange) + " \u00B7 Sells for " + std::to_string(t.cost / 2);
}

void TurretSpawn::RefreshSummary() {
  if (statsSummary && Selected()) statsSummary->text = Summary(*turret);
}

// The icon list must match the button list in length, because SetupSpawnUI indexes both with the
// same number. Start looks up ropeMaker and tutorialManager itself when they are not set.
std::vector<RequiredRef> TurretSpawn::RequiredRefs() const {
  return {
      {"turretSelectUI", turretSelectUI != nullptr},
      {"turretStatsUI", turretStatsUI != nullptr},
      {"turretIndicator", turretIndicator != nullptr},
      {"turretRange", turretRange != nullptr},
      {"turretSpawnTurrets", !turretSpawnTurrets.empty()},
      {"turretSpawnIcons", turretSpawnIcons.size() == turretSpawnTurrets.size()},
      {"statsDisplayWindow", statsDisplayWindow != nullptr},
      {"statsTitle", statsTitle != nullptr},
      {"statsDetail", statsDetail != nullptr},
      {"statsSummary", statsSummary != nullptr},
      {"options", !options.empty()},
      {"optionConfirmations", !optionConfirmations.empty()},
      {"ropeMaker", ropeMaker != nullptr},
      {"levelUpParticle", levelUpParticle != nullptr},
      {"turretSetupDust", turretSetupDust != nullptr},
      {"tutorialManager", tutorialManager != nullptr},
  };
}

// The equipped list must be copied before SetupSpawnUI, which lays out the ring from it. Button i
// stands for turrets[i], the index SpawnTurret takes.
void TurretSpawn::Start() {
  turretControllers.clear();
  turrets = MainMenu::equippedTurrets;
  SetupSpawnUI();
  if (!ropeMaker) ropeMaker = Engine::Get().FindObjectOfType<RopeMaker>();
  if (!tutorialManager) tutorialManager = Engine::Get().FindObjectOfType<TutorialDispatch>();
}

GoldManager* TurretSpawn::Gold() const { return GoldManager::instance.get(); }

void TurretSpawn::Report(int step) {
  if (TutorialDispatch::tutorialOn && tutorialManager) tutorialManager->PlayGameTutorial(step);
}

void TurretSpawn::SetupSpawnUI() {
  // Hides the whole ring first, so buttons beyond the equipped count stay off.
  for (GameObject* b : turretSpawnTurrets) Show(b, false);
  const int n = static_cast<int>(std::min(turrets.size(), turretSpawnTurrets.size()));
  if (turrets.size() > turretSpawnTurrets.size())
    Log("SetupSpawnUI: more equipped turrets than ring buttons; the extra ones are left out");
  for (int i = 0; i < n; ++i) {
    GameObject* b = turretSpawnTurrets[i];
    if (!b) continue;
    Show(b, true);
    turretSpawnIcons[i]->sprite = turrets[i] ? turrets[i]->icon : Sprite{};
    // The price under the picture, where the button has a place for it.
    if (Transform* price = b->transform.Find("Cost"))
      if (auto* l = price->gameObject->GetComponent<ui::Label>())
        l->text = turrets[i] ? std::to_string(turrets[i]->cost) : "";
  }
  // Nothing equipped: leave before the division by n.
  if (n == 0) return;
  // Whole degrees: seven buttons get steps of 51, and the gap that closes the circle takes the
  // remainder, 54.
  const int step = 360 / n;
  const float r = selectionCircleRadius;
  // Each button beyond the first shrinks them all by 5 percent, so five are drawn at 0.8.
  const float scale = 1 - 0.05f * static_cast<float>(n - 1);
  float angle = 90;
  for (int i = 0; i < n; ++i) {
    GameObject* b = turretSpawnTurrets[i];
    if (!b) continue;
    // Falling angles run clockwise from the top: four buttons sit at 90, 0, -90 and -180 degrees,
    // which is top, right, bottom and left.
    if (i > 0) angle -= static_cast<float>(step);
    const float rad = glm::radians(angle);
    // The first spot is written out, because the cosine of a rounded 90 degrees is not exactly 0.
    glm::vec2 pos = i == 0 ? glm::vec2(0, r) : glm::vec2(r * std::cos(rad), r * std::sin(rad));
    if (auto* rt = b->GetComponent<ui::RectTransform>()) rt->anchoredPosition = pos;
    b->transform.localScale = {scale, scale, 1};
  }
}

// Switches rope laying off, so the two placing modes are not on together.
void TurretSpawn::TurretSpawnClicked() {
  turretSpawnClicked = true;
  if (ropeMaker) ropeMaker->makeRope = false;
}

void TurretSpawn::PlaceOnScreen(GameObject* obj, glm::vec2 screen) const {
  if (!obj) return;
  auto* rt = obj->GetComponent<ui::RectTransform>();
  if (!rt) return;
  // Both anchors go to the canvas corner, so that anchoredPosition counts from there, like the
  // converted screen point.
  rt->anchorMin = rt->anchorMax = glm::vec2(0);
  rt->anchoredPosition = ui::EventSystem::ScreenToCanvas(screen);
  // A ring or panel cut by the screen edge would hide buttons: shift it
  // inside, measured over all its parts (hidden ones too).
  ui::Rect all = rt->WorldRect();
  std::vector<const GameObject*> stack{obj};
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    for (Transform* c : o->transform.children()) {
      if (auto* crt = c->gameObject->GetComponent<ui::RectTransform>()) {
        const ui::Rect r = crt->WorldRect();
        all.min = glm::min(all.min, r.min);
        all.max = glm::max(all.max, r.max);
      }
      stack.push_back(c->gameObject);
    }
  }
  constexpr float kPad = 8;
  const glm::vec2 size = ui::CanvasSize();
  glm::vec2 shift(0);
  for (int axis = 0; axis < 2; ++axis) {
    // Pulls the far edge in first, then tests the near edge with that shift applied. On a canvas
    // 1000 wide a right edge at 1030 gives -38. A menu too big for the screen ends up aligned to
    // the near edge, since the second test overrides the first.
    if (all.max[axis] > size[axis] - kPad) shift[axis] = size[axis] - kPad - all.max[axis];
    if (all.min[axis] + shift[axis] < kPad) shift[axis] = kPad - all.min[axis];
  }
  rt->anchoredPosition += shift + ClearOfHud({all.min + shift, all.max + shift});
}

// Returns the extra move that takes an on-screen menu off the visible HUD parts, or zero when it
// is clear already or no tried position works.
glm::vec2 TurretSpawn::ClearOfHud(const ui::Rect& menu) const {
  constexpr float kPad = 8;
  const glm::vec2 size = ui::CanvasSize();
  std::vector<ui::Rect> hud;
  for (GameObject* o : keepClearOf) {
    auto* rt = o && o->activeInHierarchy() ? o->GetComponent<ui::RectTransform>() : nullptr;
    if (!rt) continue;
    const ui::Rect r = rt->WorldRect();
    // Only what shows: the options bar slid in is mostly below the screen.
    const ui::Rect shown{glm::max(glm::min(r.min, r.max), glm::vec2(0)), glm::min(glm::max(r.min, r.max), size)};
    if (shown.min.x < shown.max.x && shown.min.y < shown.max.y) hud.push_back(shown);
  }
  auto fits = [&](glm::vec2 d) {
    const ui::Rect m{menu.min + d, menu.max + d};
    // The half unit of slack lets a menu that was just shifted to the margin pass despite float
    // rounding.
    if (m.min.x < kPad - 0.5f || m.min.y < kPad - 0.5f || m.max.x > size.x - kPad + 0.5f ||
        m.max.y > size.y - kPad + 0.5f)
      return false;
    // Strict comparisons: rects that merely touch do not overlap.
    for (const ui::Rect& h : hud)
      if (m.min.x < h.max.x && h.min.x < m.max.x && m.min.y < h.max.y && h.min.y < m.max.y) return false;
    return true;
  };
  if (fits(glm::vec2(0))) return glm::vec2(0);
  // Just beside one of them, across or along, or both: the smallest move
  // that clears them all and stays on screen.
  std::vector<float> xs{0}, ys{0};
  for (const ui::Rect& h : hud) {
    // A HUD part ending at x 200 and a menu starting at 150 give a move of 58, which puts the
    // menu's edge at 208.
    xs.push_back(h.max.x + kPad - menu.min.x);
    xs.push_back(h.min.x - kPad - menu.max.x);
    ys.push_back(h.max.y + kPad - menu.min.y);
    ys.push_back(h.min.y - kPad - menu.max.y);
  }
  glm::vec2 best(0);
  float bestLength = -1;
  for (float x : xs)
    for (float y : ys) {
      const glm::vec2 d(x, y);
      const float length = glm::length(d);
      // The cheap length test runs first, so fits is skipped for moves no shorter than the best so
      // far. On a tie the earlier one stays.
      if ((bestLength < 0 || length < bestLength) && fits(d)) {
        best = d;
        bestLength = length;
      }
    }
  // Nowhere clear (a screen too small for it): on screen as it was.
  return best;
}

void TurretSpawn::SpawnUI(const RaycastHit& hit) {
  GameObject* ground = hit.gameObject();
  if (!ground || ground->layer != LayerMask::Ground) return;
  // Kept for SpawnTurret, which builds on this spot after a ring button is pressed.
  point = hit.point;
  glm::vec2 screen(0);
  // With a finger down the menu opens under it; without one, the hit point is projected back to
  // the screen.
  if (Input::touchCount() > 0) {
    screen = Input::GetTouch(0).position;
  } else if (Camera* cam = Camera::main()) {
    screen = glm::vec2(cam->WorldToScreenPoint(point));
  }
  PlaceOnScreen(turretSelectUI, screen);
  Show(turretSelectUI, true);
  if (turretIndicator) {
    glm::vec3 at = turretIndicator->transform.position();
    // Only x and z follow the tap; the marker keeps its own height, and so does the range circle
    // below.
    turretIndicator->transform.SetPosition({hit.point.x, at.y, hit.point.z});
    Show(turretIndicator, true);
  }
  // Before buying, the first equipped turret's reach shows round the spot.
  if (turretRange && !turrets.empty() && turrets[0]) {
    glm::vec3 at = turretRange->transform.position();
    turretRange->transform.SetPosition({hit.point.x, at.y, hit.point.z});
    const float s = turrets[0]->attackRange / RADIUS_DIVISION_VALUE;
    turretRange->transform.localScale = {s, s, 1};
    Show(turretRange, true);
  }
}

// Every check that can refuse the purchase comes before the coins are taken. After that only a
// failed build can stop it, and that refunds the price.
void TurretSpawn::SpawnTurret(int i) {
  if (i < 0 || i >= static_cast<int>(turrets.size()) || !turrets[i]) {
    Log("SpawnTurret: no equipped turret " + std::to_string(i));
    return;
  }
  Turret* def = turrets[i];
  GoldManager* gold = Gold();
  if (!gold) {
    Log("SpawnTurret: no coin counter");
    return;
  }
  // Spending the last coin is allowed: 100 coins pay for a price of 100.
  if (gold->GoldCount - def->cost < 0) {
    TextPopup::Show("Not enough coins to purchase turret");
    SFX::Cue(ERROR_BTN);
    return;
  }
  if (!def->bodyTemplate) {
    Log("SpawnTurret: turret " + def->name + " has no body");
    return;
  }
  gold->UpdateGoldCount(-def->cost);
  SFX::Cue(PLACE_TURRET);
  GameObject* body = Instantiate(def->bodyTemplate, point, glm::quat(1, 0, 0, 0));
  if (!body) {
    Log("SpawnTurret: turret " + def->name + " built no body");
    gold->UpdateGoldCount(def->cost);
    return;
  }
  // The definition and ledger row are filled in right after the component is added, because the
  // controller's Start reads the definition.
  auto* controller = body->AddComponent<TurretController>();
  controller->placedBy = this;
  turretControllers.push_back(controller);
  controller->turret = def;
  controller->ledgerRow = BattleLedger::AddTurret(def->name);
  // Counted only once the body exists, so a refunded purchase does not appear as spending.
  BattleLedger::spentTurrets += def->cost;
  Show(turretSelectUI, false);
  Show(turretIndicator, false);
  Show(turretRange, false);
  if (turretSetupDust) {
    turretSetupDust->transform().SetPosition(point);
    Show(turretSetupDust->gameObject, true);
    turretSetupDust->Play();
  }
  Report(TutorialDispatch::kBattleTurretPlaced);
}

// A sold turret lives on for a while, switched off, so being alive is not enough: it must be
// active as well.
bool TurretSpawn::Selected() const { return turret && turret->IsAlive() && turret->gameObject->activeInHierarchy(); }

void TurretSpawn::ScaleRangeCircle() {
  if (!turretRange || !turret) return;
  const float s = turret->attackRange / RADIUS_DIVISION_VALUE;
  turretRange->transform.localScale = {s, s, 1};
}

void TurretSpawn::TurretStats(TurretController* controller) {
  if (!controller || !controller->IsAlive() || !controller->gameObject->activeInHierarchy()) return;
  // Set before the calls below, since RefreshSummary and ScaleRangeCircle read the selection.
  turret = controller;
  // A panel left by an earlier turret must not show its half-finished choice.
  ResetTurretOptions();
  const glm::vec3 at = controller->transform().position();
  if (Camera* cam = Camera::main()) PlaceOnScreen(turretStatsUI, glm::vec2(cam->WorldToScreenPoint(at)));
  Show(turretStatsUI, true);
  RefreshSummary();
  if (turretRange) {
    const float y = turretRange->transform.position().y;
    turretRange->transform.SetPosition({at.x, y, at.z});
    ScaleRangeCircle();
    Show(turretRange, true);
  }
  if (levelUpParticle) {
    // Uses the circle's position after its move above, so the effect sits over this turret, one
    // unit above the circle.
    glm::vec3 above = turretRange ? turretRange->transform.position() : at;
    levelUpParticle->transform().SetPosition(above + glm::vec3(0, 1, 0));
    Show(levelUpParticle->gameObject, true);
  }
  Report(TutorialDispatch::kBattleTurretSelected);
}

void TurretSpawn::ResetTurretOptions() {
  for (GameObject* o : options) Show(o, true);
  for (GameObject* o : optionConfirmations) Show(o, false);
  Show(statsDisplayWindow, false);
}

// Shows the choice and its price but charges nothing. The chosen option's button gives way to its
// confirmation, and TurretChanges does the rest. Without a standing selection only the title
// changes.
void TurretSpawn::TurretOptions(int type) {
  if (type < 0 || type > 3) return;
  ResetTurretOptions();
  Show(statsDisplayWindow, true);
  if (type < static_cast<int>(options.size())) Show(options[type], false);
  if (type < static_cast<int>(optionConfirmations.size())) Show(optionConfirmations[type], true);
  const bool has = Selected();
  TurretController* t = turret;
  switch (type) {
    case 0:
      SetText(statsTitle, "Attack Speed");
      if (has)
        SetText(statsDetail, "Current Attack Speed of the turret is: " + FormatNumber(t->attackSpeed) + " >> " +
                                 FormatNumber(t->attackSpeed + t->atkSpeedRate) +
                                 "\nCost for Upgrade is: " + std::to_string(t->SCost));
      break;
    case 1:
      SetText(statsTitle, "Attack Range");
      if (has)
        SetText(statsDetail, "Current Attack Range of the turret is: " + FormatNumber(t->attackRange) + " >> " +
                                 FormatNumber(t->attackRange + t->atkRangeRate) +
                                 "\nCost for Upgrade is: " + std::to_string(t->RCost));
      break;
    case 2:
      SetText(statsTitle, "Attack Damage");
      if (has)
        SetText(statsDetail, "Current Attack Damage of the turret is: " + FormatNumber(t->damagePerAttack) + " >> " +
                                 FormatNumber(t->damagePerAttack + t->atkDamageRate) +
                                 "\nCost for Upgrade is: " + std::to_string(t->DCost));
      break;
    // Reached only by type 3, selling, because the range check at the top turns other values away.
    default:
      SetText(statsTitle, "Sell Unit");
      if (has) SetText(statsDetail, "Sell this unit for Base cost of: " + std::to_string(t->cost / 2));
      break;
  }
  SFX::Cue(WINDOW_BTN);
  Report(TutorialDispatch::kBattleUpgradeChosen);
}

void TurretSpawn::TurretChanges(int type) {
  if (type < 0 || type > 3) return;
  // Only a turret still standing can be sold or upgraded: a second "sell"
  // must not refund again.
  if (!Selected()) return;
  TurretController* t = turret;
  GoldManager* gold = Gold();
  if (!gold) return;
  if (type == 3) {
    // Refunds half the base price, rounded down: 75 gives back 37. Coins spent on level-ups are
    // not returned.
    gold->UpdateGoldCount(t->cost / 2);
    // Switching off takes the turret out of play at once: its OnDisable stops listening to the
    // coins, and Selected turns false. The delayed Destroy later leads to OnDestroy and Forget.
    t->gameObject->SetActive(false);
    Show(turretStatsUI, false);
    Show(turretRange, false);
    ResetTurretOptions();
    Destroy(t->gameObject, 10);
    turret = nullptr;
    SFX::Cue(PURCHASE_BTN);
    return;
  }
  // Read before LevelUp, which raises the price for the next purchase.
  const int price = type == 0 ? t->SCost : type == 1 ? t->RCost : t->DCost;
  if (gold->GoldCount - price < 0) {
    TextPopup::Show("Not enough coins to purchase upgrade");
    SFX::Cue(ERROR_BTN);
    return;
  }
  gold->UpdateGoldCount(-price);
  BattleLedger::spentLevelUps += price;
  SFX::Cue(PURCHASE_BTN);
  if (levelUpParticle) levelUpParticle->Play();
  // The summary must be refreshed after this call, because LevelUp changes both the stats and the
  // prices it is worked out from.
  t->LevelUp(type);
  RefreshSummary();
  ResetTurretOptions();
  if (type == 1) ScaleRangeCircle();
  Report(TutorialDispatch::kBattleUpgradeConfirmed);
}

// Closes the panels but leaves the selection as it is; selling or Forget clears it.
void TurretSpawn::TurnOffTurretUI() {
  Show(turretSelectUI, false);
  Show(turretStatsUI, false);
  ResetTurretOptions();
  Show(turretIndicator, false);
  Show(turretRange, false);
  if (levelUpParticle) Show(levelUpParticle->gameObject, false);
}

bool TurretSpawn::menuShown() const { return Shown(turretSelectUI) || Shown(turretStatsUI); }

// Called from the turret's OnDestroy. Clears the list entry and the selection, so neither is left
// pointing at a destroyed turret. A controller that is not in the list changes nothing there.
void TurretSpawn::Forget(TurretController* controller) {
  turretControllers.erase(std::remove(turretControllers.begin(), turretControllers.end(), controller),
                          turretControllers.end());
  if (turret == controller) turret = nullptr;
}

}  // namespace gh
