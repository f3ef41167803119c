// The workshop: gun parts found in battle assemble the hero's three guns.
#include <string>

#include "shared/SFX.h"
#include "shared/SoundIndexes.h"
#include "shared/TextPopup.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "platform/ui/state_animation.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

// The panel opens at exactly this player level: 49 still shows the closed content, 50 the parts
// and guns.
constexpr int kWorkshopLevel = 50;
const glm::vec4 kDark{0x16 / 255.0f, 0x22 / 255.0f, 0x2E / 255.0f, 1};
const glm::vec4 kLight{0xDC / 255.0f, 0xDD / 255.0f, 0xE1 / 255.0f, 1};

void Popup(const std::string& text) {
  if (TextPopup* p = TextPopup::instance.get()) p->GeneratePopup(text);
}

ui::Label* LabelOf(ui::Button* b) { return b ? b->gameObject->GetComponentInChildren<ui::Label>(true) : nullptr; }

}  // namespace

// Colours the tab's own image first, then the face and text of the entry in tabs that points at
// the same image. An image with no entry there gets only its back colour.
void MainMenu::PaintTab(ui::Image* tab, glm::vec4 back, glm::vec4 text) const {
  if (!tab) return;
  tab->color = back;
  for (const TabParts& t : tabs)
    if (t.tab == tab) {
      t.face->color = back;
      t.text->color = text;
    }
}

// The outer index is the gun and the numbers are slots of gunPartsOwned. No kind appears under two
// guns, so paying for one gun never uses up parts of another. The third gun needs six kinds, the
// others four.
const std::array<std::vector<int>, MainMenu::kGuns>& MainMenu::GunPartKinds() {
  static const std::array<std::vector<int>, kGuns> kinds = {std::vector<int>{0, 1, 2, 3}, std::vector<int>{4, 5, 6, 7},
                                                            std::vector<int>{8, 9, 10, 11, 12, 13}};
  return kinds;
}

// Can be run again at any time to redraw from the current counts and flags, which is how UnlockGun
// refreshes the panel after spending parts.
void MainMenu::InitializeWorkShopContent() {
  const bool closed = !cashAndExp || cashAndExp->PlayerLVL() < kWorkshopLevel;
  noWorkshopContent->SetActive(closed);
  workshopContent->SetActive(!closed);
  if (closed) return;
  // The counts are optional until first needed; filling them with zeros here lets the loop below
  // dereference them.
  if (!gunPartsOwned) gunPartsOwned.emplace().fill(0);
  for (int i = 0; i < kGunParts; ++i) {
    GameObject* part = gunPartsGO[i];
    if (!part) continue;
    const int count = (*gunPartsOwned)[i];
    part->SetActive(count > 0);
    if (count > 0)
      if (auto* text = part->GetComponentInChildren<ui::Label>(true)) text->text = "x" + std::to_string(count);
  }
  for (int i = 0; i < kGuns; ++i) {
    // Unlocked guns are switched on here, but a locked one is left as it stands, because nothing
    // in this loop hides it.
    if (!gunsUnlocked[i]) continue;
    if (guns[i]) guns[i]->SetActive(true);
    if (ui::Button* b = gunUnlockButtons[i]) {
      if (ui::Label* label = LabelOf(b)) label->text = "UNLOCKED";
      b->interactable = false;
    }
  }
}

void MainMenu::UnlockGun(int index) {
  if (index < 0 || index >= kGuns) return;
  if (gunsUnlocked[index]) {
    Popup("Gun already unlocked, you can instead equip it from EQUIPMENT");
    SFX::Cue(ERROR_BTN);
    return;
  }
  if (!gunPartsOwned) gunPartsOwned.emplace().fill(0);
  auto& owned = *gunPartsOwned;
  // Every kind is checked before one is taken, so a refusal leaves the counts untouched.
  for (int kind : GunPartKinds()[index])
    if (owned[kind] < 1) {
      Popup("Collect all Gun Parts in order to unlock this Gun");
      SFX::Cue(ERROR_BTN);
      return;
    }
  // Takes one of each kind and keeps spares: counts 2, 1, 1, 1 become 1, 0, 0, 0.
  for (int kind : GunPartKinds()[index]) owned[kind] -= 1;
  if (guns[index]) guns[index]->SetActive(true);
  gunsUnlocked[index] = true;
  Popup("Unlocked a new Gun, you can now equip it from EQUIPMENT");
  SFX::Cue(SURPRISE);
  // Runs after the flag is set and the parts are spent, since it reads both to write UNLOCKED on
  // the button and the new counts.
  InitializeWorkShopContent();
  UpdateGunDisplay();
}

// Tab 0 is the guns; every other number shows the tower.
void MainMenu::SwapBetweenGunAndTower(int i) {
  const bool gunsTab = i == 0;
  gunsWorkshop->SetActive(gunsTab);
  towerWorkshop->SetActive(!gunsTab);
  // The tab you are on is the lit one.
  PaintTab(gunSwapWorkshopButton, gunsTab ? kLight : kDark, gunsTab ? glm::vec4(0, 0, 0, 1) : glm::vec4(1));
  PaintTab(towerSwapWorkshopButton, gunsTab ? kDark : kLight, gunsTab ? glm::vec4(1) : glm::vec4(0, 0, 0, 1));
}

// The label's text is the only record of whether the panel is open, so changing either wording
// means changing the comparisons too. With OG false a closed panel stays closed, while an open one
// closes for either value.
void MainMenu::OnSneakPeekButtonClick(bool OG) {
  ui::Label* label = LabelOf(button);
  if (!label) return;
  if (OG && label->text == "SNEAK PEEK") {
    SFX::Cue(TWEEN_OPEN_TURRET);
    SFX::Cue(SURPRISE);
    unlockables->Play("OpenAnim");
    label->text = "CLOSE";
  } else if (label->text == "CLOSE") {
    SFX::Cue(TWEEN_CLOSE_TURRET);
    unlockables->Play("CloseAnim");
    label->text = "SNEAK PEEK";
  }
}

}  // namespace gh
