// Equipment: owned-turret selector, equipped slots, permanent upgrades,
// special powers and the gun tab.
#include <algorithm>
#include <cstdio>
#include <string>

#include "shared/SFX.h"
#include "shared/SoundIndexes.h"
#include "shared/TextPopup.h"
#include "data/Turret.h"
#include "lobby/CashAndExp.h"
#include "lobby/LobbyWidgets.h"
#include "lobby/MainMenu.h"
#include "lobby/TurretUpgrade.h"
#include "platform/engine.h"
#include "platform/tween.h"
#include "platform/ui/ui_tweens.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

constexpr float kPopIn = 0.6f;
constexpr float kFadeIn = 0.3f;
constexpr float kExpBar = 0.3f;
constexpr float kSlotIn = 0.5f;
constexpr float kSlotOut = 0.3f;
// Used both ways round: for the panel of a locked power, and for the icon over an open one.
constexpr float kLockedAlpha = 0.1f;
constexpr const char* kDark = "#16222E";
constexpr const char* kLight = "#DCDDE1";

// Up to seven significant digits without trailing zeros: 0.25f gives "0.25" and 3.0f gives "3".
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

// A pop-in from nothing; a pop-in still running is replaced, not doubled.
void PopIn(GameObject* obj, float time) {
  if (!obj) return;
  auto& tweens = Engine::Get().tweens();
  tweens.Cancel(obj);
  obj->transform.localScale = glm::vec3(0);
  tweens.Scale(obj, glm::vec3(1), time).setEase(Ease::InOutElastic);
}

ui::UIGroup* GroupOf(GameObject* obj) { return obj ? obj->GetComponent<ui::UIGroup>() : nullptr; }

// Fades through the UIGroup on the label's object; a label without one keeps its present look.
void FadeIn(ui::Label* label) {
  ui::UIGroup* g = label ? GroupOf(label->gameObject) : nullptr;
  if (!g) return;
  Engine::Get().tweens().Cancel(g->gameObject);
  g->alpha = 0;
  ui::FadeAlpha(g, 1, kFadeIn).setEase(Ease::InBack);
}

void Tint(ui::Image* img, const char* html) {
  if (img) ui::ParseHtmlColor(html, &img->color);
}

}  // namespace

// The selector's position is used directly as an index into ownedTurrets, so entries must be added
// in the same order as that list. Null when the selector is empty or its index lies outside the
// list.
Turret* MainMenu::SelectedOwnedTurret() const {
  if (!turretSelector || turretSelector->count() == 0) return nullptr;
  const int i = turretSelector->index;
  return i >= 0 && i < static_cast<int>(ownedTurrets.size()) ? ownedTurrets[i] : nullptr;
}

// Adds one selector entry per owned turret, in list order. Entries are appended without clearing
// the selector, so a second call would double them and break the match with ownedTurrets.
void MainMenu::InitializeTurretEquipment() {
  turretList->SetActive(!ownedTurrets.empty());
  noTurrets->SetActive(ownedTurrets.empty());
  if (ownedTurrets.empty()) return;
  UpdateGunDisplay();
  // The callbacks hold a weak reference and look it up on each call, so a lobby that is gone is
  // skipped.
  Ref<MainMenu> self(this);
  for (Turret* t : ownedTurrets) {
    // A null turret still gets an entry, with an empty name, so that later positions keep matching
    // ownedTurrets.
    turretSelector->Add(t ? t->name : std::string());
    turretSelector->items.back().onSelect.push_back([self] {
      if (MainMenu* m = self.get()) m->UpdateEquipmentDisplay();
    });
  }
  turretSelector->Setup();
  // Setting the selector up raises no change: show its first turret now, or
  // the screen would stay blank until the player turns the selector.
  UpdateEquipmentDisplay();
}

// Adds the entry for a newly owned turret. The turret must already be at the end of ownedTurrets,
// or the counts differ and UpdateEquipmentDisplay returns without drawing. Setup puts the selector
// back on the first turret, not on the new one.
void MainMenu::RefreshTurretEquipment(const std::string& name) {
  if (!turretList->activeSelf()) {
    turretList->SetActive(true);
    noTurrets->SetActive(false);
  }
  turretSelector->Add(name);
  turretSelector->Setup();
  Ref<MainMenu> self(this);
  turretSelector->items.back().onSelect.push_back([self] {
    if (MainMenu* m = self.get()) m->UpdateEquipmentDisplay();
  });
  UpdateEquipmentDisplay();
}

// Redraws the whole turret tab from the selected turret. It runs on each selector change and after
// upgrades and power choices, and only reads the turret. While the selector and ownedTurrets
// differ in length, positions cannot be matched, so nothing is drawn.
void MainMenu::UpdateEquipmentDisplay() {
  if (!turretSelector || turretSelector->count() == 0 ||
      turretSelector->count() != static_cast<int>(ownedTurrets.size()))
    return;
  Turret* t = SelectedOwnedTurret();
  if (!t) return;
  PopIn(displayImage->gameObject, kPopIn);
  for (ui::RectTransform* p : {power1, power2, power3})
    if (p) PopIn(p->gameObject, kPopIn);
  FadeIn(info1);
  FadeIn(info2);

  if (displayImage) {
    displayImage->sprite = t->icon;
    displayImage->SetNativeSize();
  }
  if (info1)
    info1->text = Number(t->attackSpeed) + "\n\n  " + Number(t->attackRange) + "\n\n     " + Number(t->attackDamage);
  if (info2)
    info2->text = Number(t->atkSpeedRate) + "\n\n  " + Number(t->atkRangeRate) + "\n\n     " + Number(t->atkDamageRate);
  if (turretExp) {
    ui::Image* bar = turretExp;
    auto& tweens = Engine::Get().tweens();
    // Two tweens writing the same fill would fight, so the old one goes first; the new one starts
    // from wherever the bar stands.
    tweens.Cancel(bar->gameObject);
    tweens.Value(bar->gameObject, bar->fillAmount, t->exp, kExpBar).setOnUpdate([bar](float v) {
      bar->fillAmount = v;
    });
  }
  for (int stat = 0; stat < TurretUpgrade::kStats; ++stat)
    if (ui::Label* price = upgradeAmounts[stat]) price->text = std::to_string(UpgradePrice(stat)) + "g";

  ui::UIGroup* powers[3] = {power1CG, power2CG, power3CG};
  ui::UIGroup* icons[3] = {powerIcon1CG, powerIcon2CG, powerIcon3CG};
  for (int p = 0; p < 3; ++p) {
    if (!powers[p]) continue;
    const bool open = TurretUpgrade::PowerOpen(t->exp, p);
    powers[p]->alpha = open ? 1.0f : kLockedAlpha;
    // A locked power is not just faint: it also stops taking touches.
    powers[p]->interactable = powers[p]->blocksRaycasts = open;
  }
  // The icons run opposite to the panels: faint over an open power, full over a locked or absent
  // one. The chosen power's icon is then set back to full. With powers 0 and 1 open and 1 chosen,
  // the icons end at 0.1, 1 and 1.
  for (int p = 0; p < 3; ++p)
    if (icons[p]) icons[p]->alpha = powers[p] && powers[p]->interactable ? kLockedAlpha : 1.0f;
  if (t->specialPower >= 0 && t->specialPower < 3 && icons[t->specialPower]) icons[t->specialPower]->alpha = 1;
}

// The price depends on how many upgrades the stat has had, and that count is worked out from the
// turret and the step rather than kept here. Without a selected turret, or for an unknown stat, it
// is 0.
int MainMenu::UpgradePrice(int stat) const {
  const Turret* t = SelectedOwnedTurret();
  if (!t || stat < 0 || stat >= TurretUpgrade::kStats) return 0;
  return TurretUpgrade::Price(stat, TurretUpgrade::Count(*t, stat, UpgradeStep(*t, stat)));
}

// Pricing and upgrading both take their step from here, so the count behind the price matches what
// an upgrade adds. With a share of 0, stat 0 goes up by the fixed 0.25.
float MainMenu::UpgradeStep(const Turret& t, int stat) const {
  if (stat < 0 || stat >= TurretUpgrade::kStats) return 0;
  return TurretUpgrade::Step(t, stat, upgradeShare[stat], upgradeValue[stat]);
}

// Buys one upgrade for the selected turret. The price must be read before the new value is
// written, since that value feeds the next price.
void MainMenu::UpgradeTurretStats(int stat) {
  if (stat < 0 || stat >= TurretUpgrade::kStats || !cashAndExp) return;
  Turret* t = SelectedOwnedTurret();
  if (!t) return;
  // The price the button shows, worked out from the same values.
  const int price = UpgradePrice(stat);
  if (cashAndExp->playerCash < price) {
    TextPopup::Show("Not enough cash to purchase upgrade\n<size=75%> Tip: play few games to earn cash");
    SFX::Cue(ERROR_BTN);
    return;
  }
  cashAndExp->ChangeInCashAmount(-price);
  TurretUpgrade::Write(*t, stat, TurretUpgrade::Value(*t, stat) + UpgradeStep(*t, stat));
  // The added experience may open a special power, which the refresh below then shows along with
  // the new prices.
  t->EXP(t->EXP() + TurretUpgrade::ExperienceGain(stat));
  SFX::Cue(UPGRADE_BTN);
  UpdateEquipmentDisplay();
}

void MainMenu::SelectTurretSpecialPower(int index) {
  Turret* t = SelectedOwnedTurret();
  // Only open powers take touches; a call from elsewhere is held to the same rule.
  if (!t || index < 0 || index > 2 || !TurretUpgrade::PowerOpen(t->exp, index)) return;
  // Choosing the same power again would only replay the pop-in animations.
  if (index == t->specialPower) return;
  t->specialPower = index;
  UpdateEquipmentDisplay();
}

// Slots fill from the left: the new turret goes to the end of equippedTurrets and is drawn in the
// slot of the same index. With all five taken the call does nothing.
void MainMenu::EquipTurret() {
  if (!turretSelector || turretSelector->count() == 0) return;
  if (static_cast<int>(equippedTurrets.size()) >= kEquipSlots) return;
  Turret* t = SelectedOwnedTurret();
  if (!t) return;
  if (std::find(equippedTurrets.begin(), equippedTurrets.end(), t) != equippedTurrets.end()) {
    TextPopup::Show("Turret already equipped");
    SFX::Cue(ERROR_BTN);
    return;
  }
  SFX::Cue(TWEEN_OPEN_TURRET);
  equippedTurrets.push_back(t);
  const int k = static_cast<int>(equippedTurrets.size()) - 1;
  ui::Image* slot = selectedTurrets[k];
  // The turret stays equipped even if its slot has no image to draw on.
  if (!slot) return;
  slot->sprite = t->icon;
  // An emptying still running on this slot must not hide it when it ends.
  Engine::Get().tweens().Cancel(slot->gameObject);
  slot->gameObject->SetActive(true);
  slot->transform().localScale = glm::vec3(0);
  Engine::Get().tweens().Scale(slot->gameObject, glm::vec3(1), kSlotIn).setEase(Ease::InOutElastic);
}

// Removes the turret equipped last, whichever one the selector shows. With three equipped, k is 2
// and the third slot empties.
void MainMenu::UnequipTurret() {
  if (!turretSelector || turretSelector->count() == 0 || equippedTurrets.empty()) return;
  SFX::Cue(TWEEN_CLOSE_TURRET);
  const int k = static_cast<int>(equippedTurrets.size()) - 1;
  equippedTurrets.pop_back();
  ui::Image* slot = k < kEquipSlots ? selectedTurrets[k] : nullptr;
  if (!slot) return;
  auto& tweens = Engine::Get().tweens();
  tweens.Cancel(slot->gameObject);
  // A cancelled pop-in may have left the slot part-way, so the shrink starts from full size.
  slot->transform().localScale = glm::vec3(1);
  Ref<ui::Image> ref(slot);
  // The list is already shorter; only the picture waits for the shrink to end. EquipTurret cancels
  // this tween when it refills the slot.
  tweens.Scale(slot->gameObject, glm::vec3(0), kSlotOut).setEase(Ease::InOutElastic).setOnComplete([ref] {
    if (ui::Image* s = ref.get()) {
      s->gameObject->SetActive(false);
      s->sprite = Sprite{};
    }
  });
}

// Draws the slots from the static list, which outlives the lobby scene, at full size and without
// animation.
void MainMenu::InitializeSelectedTurrets() {
  const size_t n = std::min<size_t>(equippedTurrets.size(), kEquipSlots);
  for (size_t k = 0; k < n; ++k) {
    ui::Image* slot = selectedTurrets[k];
    if (!slot || !equippedTurrets[k]) continue;
    slot->sprite = equippedTurrets[k]->icon;
    slot->transform().localScale = glm::vec3(1);
    slot->gameObject->SetActive(true);
  }
}

// 0 opens the turret tab and 1 the gun tab; other values are ignored.
void MainMenu::ButtonColorChangeOnClick(int i) {
  if (i != 0 && i != 1) return;
  const bool turretTab = i == 0;
  turretsContent->SetActive(turretTab);
  gunsContent->SetActive(!turretTab);
  // The tab you are on is the lit one: light on the dark panel, dark text.
  auto paint = [this](ui::Image* tab, bool chosen) {
    if (!tab) return;
    const char* back = chosen ? kLight : kDark;
    Tint(tab, back);
    // The list also holds the workshop's tabs, so the face and text are found by the tab's image.
    for (const TabParts& t : tabs)
      if (t.tab == tab) {
        Tint(t.face, back);
        t.text->color = chosen ? glm::vec4(0, 0, 0, 1) : glm::vec4(1);
      }
  };
  paint(turretSwapButton, turretTab);
  paint(gunSwapButton, !turretTab);
}

// Shows the entry of each unlocked gun but hides none, so locked entries must start out hidden.
void MainMenu::UpdateGunDisplay() {
  bool any = false;
  for (int i = 0; i < kGuns; ++i) {
    if (!gunsUnlocked[i]) continue;
    any = true;
    if (i < static_cast<int>(gunItems.size()) && gunItems[i]) gunItems[i]->SetActive(true);
  }
  gunList->SetActive(any);
  noGuns->SetActive(!any);
  MarkChosenGun();
}

void MainMenu::MarkChosenGun() {
  // All backgrounds are dimmed first so that at most one stays lit. With kNoGun (3) and three
  // backgrounds, the range check below fails and none is lit.
  for (ui::Image* back : gunItemBackground)
    if (back) back->color = glm::vec4(1, 1, 1, 15.0f / 255.0f);
  const int g = SELECTED_GUN_INDEX;
  if (g >= 0 && g < static_cast<int>(gunItemBackground.size()) && gunItemBackground[g])
    gunItemBackground[g]->color = glm::vec4(1, 1, 1, 45.0f / 255.0f);
}

void MainMenu::EquipGun(int index) {
  // Only unlocked guns show an entry; a locked one cannot be carried.
  if (index < 0 || index >= kGuns || !gunsUnlocked[index]) return;
  // The choice is static, so it survives the lobby being unloaded, and the save record reads it
  // from here.
  SELECTED_GUN_INDEX = index;
  SFX::Cue(TWEEN_OPEN_TURRET);
  MarkChosenGun();
}

}  // namespace gh
