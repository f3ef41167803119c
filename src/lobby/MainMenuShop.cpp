// The turret shop: one entry per purchasable turret, locks, the detail panel
// and buying.
#include <algorithm>
#include <cstdio>
#include <string>

#include "shared/SFX.h"
#include "shared/SoundIndexes.h"
#include "shared/TextPopup.h"
#include "data/Turret.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "platform/engine.h"
#include "platform/tween.h"
#include "platform/ui/ui_tweens.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

constexpr float kCollapsedHeight = 207;  // a finger high at the list's scale
constexpr float kExpandedHeight = 1050;
// One duration serves the resize, the picture, the wait before the details and their fade, so the
// details start to appear as the entry reaches full height.
constexpr float kShopTween = 0.3f;
// The open entry's picture shrinks to this scale and moves to the height below; closing takes it
// back to scale 1 and height 0.
constexpr float kOpenPictureScale = 0.75f;
constexpr float kOpenPictureHeight = 300;

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

// Without a cash holder the player counts as level 1, so turrets that unlock later stay locked.
int PlayerLevel(const CashAndExp* cash) { return cash ? cash->playerLVL : 1; }

ui::RectTransform* RectOf(Transform* t) { return t ? t->gameObject->GetComponent<ui::RectTransform>() : nullptr; }

// The result points into the given vector, so it holds only until that vector changes; null means
// the entry has no parts listed.
const MainMenu::ShopEntryParts* PartsOf(const std::vector<MainMenu::ShopEntryParts>& entries,
                                        ui::RectTransform* entry) {
  for (const auto& e : entries)
    if (e.entry == entry) return &e;
  return nullptr;
}

// Tweens the anchored height of a UI rectangle; its horizontal place stays.
Tween& LocalHeight(ui::RectTransform* rect, float to, float time) {
  // The tween works on four floats: the height is copied into all of them and only x is read back.
  // It is registered on the rectangle's object, which is what TweenPositionsWhenClosed cancels by.
  return Engine::Get().tweens().Custom(
      rect->gameObject, [rect] { return glm::vec4(rect->anchoredPosition.y); },
      [rect](const glm::vec4& v) { rect->anchoredPosition.y = v.x; }, glm::vec4(to), time);
}

// The first object called `name` under `root`, depth first.
Transform* Descendant(Transform& root, const std::string& name) {
  // A child's whole subtree is searched before its next sibling, and the root's own name is not
  // tested.
  for (Transform* c : root.children()) {
    if (c->gameObject->name == name) return c;
    if (Transform* d = Descendant(*c, name)) return d;
  }
  return nullptr;
}

// Ownership is decided by pointer, not by name, so ownedTurrets must hold the same objects as
// purchasableTurrets. Both LoadInfo and PurchaseTurret add them from that list.
bool Owns(const std::vector<Turret*>& owned, const Turret* t) {
  return std::find(owned.begin(), owned.end(), t) != owned.end();
}

}  // namespace

void MainMenu::InitializeShop() {
  // Entry i shows turret i, so the two lists must keep the same order; the shorter one sets the
  // limit.
  const size_t n = std::min(turrets.size(), purchasableTurrets.size());
  const int level = PlayerLevel(cashAndExp);
  for (size_t i = 0; i < n; ++i) {
    ui::RectTransform* entry = turrets[i];
    const Turret* t = purchasableTurrets[i];
    if (!entry || !t) continue;
    const ShopEntryParts* parts = PartsOf(shopEntries, entry);
    if (!parts) continue;
    parts->picture->sprite = t->icon;
    GameObject* lock = parts->lock;
    if (auto* text = lock->GetComponentInChildren<ui::Label>(true)) text->text = std::to_string(t->unlockableLevel);
    // This only ever removes a lock, and it runs once at start-up.
    if (level >= t->unlockableLevel) lock->SetActive(false);
  }
  RefreshShopTags();
}

// Runs at start-up, on each tap on an entry and after a purchase, as each can find the cash or the
// owned list changed.
void MainMenu::RefreshShopTags() {
  // What each entry's header shows on its right: owned, or the price; the
  // lock says the rest on a locked entry.
  const size_t n = std::min(turrets.size(), purchasableTurrets.size());
  const int level = PlayerLevel(cashAndExp);
  for (size_t i = 0; i < n; ++i) {
    const Turret* t = purchasableTurrets[i];
    if (!turrets[i] || !t) continue;
    Transform* tag = Descendant(turrets[i]->transform(), "Tag");
    auto* label = tag ? tag->gameObject->GetComponent<ui::Label>() : nullptr;
    if (!label) continue;
    const bool affordable = cashAndExp && cashAndExp->PlayerCash() >= t->purchasePrice;
    // Ownership is tested before level, so a turret bought earlier still reads OWNED if its unlock
    // level is 5 and the player is at 3.
    if (Owns(ownedTurrets, t)) label->text = "<color=#7BD88F>OWNED</color>";
    else if (level < t->unlockableLevel) label->text.clear();
    else
      label->text = std::string(affordable ? "<color=#FFFFFF>" : "<color=#FF5A4E>") +
                    CashAndExp::ShortAmount(t->purchasePrice) + " cash</color>";
  }
}

void MainMenu::ExpandTurretShop(int turret) {
  RefreshShopTags();  // the cash may have changed since the shop was built
  if (turret < 0 || turret >= static_cast<int>(turrets.size()) || turret >= static_cast<int>(purchasableTurrets.size()))
    return;
  ui::RectTransform* entry = turrets[turret];
  if (!entry) return;
  // A second tap on the open entry closes it. The selection is cleared after the call, because
  // TweenPositionsWhenClosed reads it.
  if (entry == currentSelected) {
    TweenPositionsWhenClosed();
    currentSelected = nullptr;
    return;
  }
  const Turret* t = purchasableTurrets[turret];
  if (!t) return;
  // A locked turret is refused before the shared panel is touched, so an entry already open stays
  // open with its own details.
  if (PlayerLevel(cashAndExp) < t->unlockableLevel) {
    SFX::Cue(ERROR_BTN);
    return;
  }
  if (purchaseButton) {
    if (Owns(ownedTurrets, t)) {
      purchaseButton->SetActive(false);
    } else {
      // A shrink still running from a purchase must not hide it again.
      Engine::Get().tweens().Cancel(purchaseButton);
      purchaseButton->SetActive(true);
      purchaseButton->transform.localScale = glm::vec3(1);
    }
  }
  nameText->text = t->name;
  if (baseText)
    baseText->text =
        "<u>Attack Speed</u>: " + Number(t->attackSpeed) + "\n<u>Attack Range</u>: " + Number(t->attackRange) +
        "\n<u>Attack Damage</u>: " + Number(t->attackDamage) + "\n\n<u>Target Type</u>:   " + ToString(t->targetType) +
        "\n<u>Build Cost</u>:   " + std::to_string(t->cost) + "\n\n" + PriceLine(*t);
  if (rateText)
    rateText->text = "<u>Rate</u>: " + Number(t->atkSpeedRate) + "\n<u>Rate</u>: " + Number(t->atkRangeRate) +
                     "\n<u>Rate</u>: " + Number(t->atkDamageRate);
  descText->text = t->description;
  // There is one details panel for the whole shop; it moves under whichever entry is opened.
  displayInfo->transform().SetParent(&entry->transform(), false);
  // The old entry must close before currentSelected is overwritten, or the new one would be
  // collapsed instead. Closing also hides the shared panel, so it fades in afresh under the new
  // entry.
  if (currentSelected) TweenPositionsWhenClosed();
  currentSelected = entry;
  TweenPositionsWhenOpened();
}

// Forms the last paragraph of baseText. PurchaseTurret cuts that text after its last blank line
// and appends a new price line, so the string returned here must not contain a blank line itself.
std::string MainMenu::PriceLine(const Turret& t) const {
  if (Owns(ownedTurrets, &t)) return "<size=125%>Owned";
  // White when the cash pays for it, red when it does not.
  const bool affordable = cashAndExp && cashAndExp->PlayerCash() >= t.purchasePrice;
  return std::string(affordable ? "<color=#FFFFFF>" : "<color=red>") +
         "<size=125%>Cost: " + CashAndExp::ShortAmount(t.purchasePrice);
}

void MainMenu::TweenPositionsWhenOpened() {
  ui::RectTransform* entry = currentSelected;
  if (!entry) return;
  SFX::Cue(TWEEN_OPEN_TURRET);
  auto& tweens = Engine::Get().tweens();
  // The width is passed through unchanged; only the height grows, from 207 to 1050 for a collapsed
  // entry.
  ui::Size(entry, {entry->sizeDelta.x, kExpandedHeight}, kShopTween);
  if (const ShopEntryParts* parts = PartsOf(shopEntries, entry)) {
    ui::RectTransform* picture = RectOf(&parts->picture->transform());
    tweens.Scale(picture->gameObject, glm::vec3(kOpenPictureScale), kShopTween);
    LocalHeight(picture, kOpenPictureHeight, kShopTween);
  }
  // Owned by the entry: collapsing it before the panel shows cancels the fade.
  Ref<MainMenu> self(this);
  // The callback holds a Ref and checks it, so nothing is called if the menu is gone when the
  // delay ends.
  tweens.DelayedCall(entry->gameObject, kShopTween, [self] {
    if (MainMenu* m = self.get()) m->TurnOnDisplayInfo();
  });
}

void MainMenu::TurnOnDisplayInfo() {
  auto* group = displayInfo->gameObject->GetComponent<ui::UIGroup>();
  if (!group) return;
  // The panel takes input from the start of the fade, not from its end.
  group->interactable = group->blocksRaycasts = true;
  ui::FadeAlpha(group, 1, kShopTween);
}

// Collapses the entry in currentSelected but leaves that pointer set; ExpandTurretShop then clears
// or replaces it.
void MainMenu::TweenPositionsWhenClosed() {
  ui::RectTransform* entry = currentSelected;
  if (!entry) return;
  SFX::Cue(TWEEN_CLOSE_TURRET);
  auto& tweens = Engine::Get().tweens();
  // Only this entry's own tweens stop: the cash count-up, a popup or a fading
  // screen elsewhere must run to their end.
  const ShopEntryParts* parts = PartsOf(shopEntries, entry);
  ui::RectTransform* picture = parts ? RectOf(&parts->picture->transform()) : nullptr;
  // Cancelling comes before the new tweens start, otherwise an opening still under way would pull
  // the size and picture against the closing. It also drops the delayed call that would show the
  // details.
  tweens.Cancel(entry->gameObject);
  if (picture) tweens.Cancel(picture->gameObject);
  tweens.Cancel(displayInfo->gameObject);
  ui::Size(entry, {entry->sizeDelta.x, kCollapsedHeight}, kShopTween);
  if (picture) {
    tweens.Scale(picture->gameObject, glm::vec3(1), kShopTween);
    LocalHeight(picture, 0, kShopTween);
  }
  if (displayInfo)
    if (auto* group = displayInfo->gameObject->GetComponent<ui::UIGroup>()) {
      // Hidden at once rather than faded, so the panel is already invisible when it moves to
      // another entry.
      group->alpha = 0;
      // Hidden, it lies over the entries below: it must not catch their taps.
      group->interactable = group->blocksRaycasts = false;
    }
}

void MainMenu::PurchaseTurret() {
  auto it = std::find(turrets.begin(), turrets.end(), currentSelected);
  // The null test is needed besides the search, since a null selection could match an empty slot
  // in turrets.
  if (!currentSelected || it == turrets.end()) return;
  const size_t i = static_cast<size_t>(it - turrets.begin());
  if (i >= purchasableTurrets.size() || !purchasableTurrets[i] || !cashAndExp) return;
  Turret* t = purchasableTurrets[i];
  const int price = t->purchasePrice;
  // The turret joins ownedTurrets during the first purchase, so a second tap while the button is
  // still shrinking ends here and is not charged again.
  if (Owns(ownedTurrets, t)) return;
  if (cashAndExp->playerCash < price) {
    TextPopup::Show("Not enough cash to purchase turret\n<size=75%> Tip: play few games to earn cash");
    SFX::Cue(ERROR_BTN);
    return;
  }
  cashAndExp->ChangeInCashAmount(-price);
  // This must precede the refreshes below: RefreshShopTags and PriceLine both look in ownedTurrets
  // to decide whether to show the turret as owned.
  ownedTurrets.push_back(t);
  RefreshTurretEquipment(t->name);
  RefreshShopTags();
  // The open entry's price line becomes "Owned".
  if (baseText)
    if (const size_t at = baseText->text.rfind("\n\n"); at != std::string::npos)
      baseText->text = baseText->text.substr(0, at + 2) + PriceLine(*t);
  // The button is left at scale 0; ExpandTurretShop sets it back to 1 when a turret not yet owned
  // is opened.
  Engine::Get().tweens().Scale(purchaseButton, glm::vec3(0), kShopTween);
  SFX::Cue(PURCHASE_BTN);
}

}  // namespace gh
