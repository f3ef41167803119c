// The monster book: one page per monster kind met, in the order first met.
#include <cstdio>
#include <string>

#include "data/Monster.h"
#include "lobby/MainMenu.h"
#include "platform/ui/state_animation.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

// The %.7g format prints up to seven significant digits and drops trailing zeros, so 1.50 shows as
// "1.5" and 2.0 as "2".
std::string General(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

}  // namespace

// Start calls this after LoadInfo, which may fill seenMonsters. With no monsters met the page
// stays hidden and no entry is read.
void MainMenu::InitializeMonsterBook() {
  const bool any = !seenMonsters.empty();
  monsterPage->SetActive(any);
  noMonsters->SetActive(!any);
  currentBookIndex = 0;
  if (any) UpdateMonsterBook();
}

void MainMenu::UpdateMonsterBook() {
  // The size is cast to int so that a negative index is compared as negative, not as a huge
  // unsigned number.
  if (currentBookIndex < 0 || currentBookIndex >= static_cast<int>(seenMonsters.size())) return;
  const Monster* m = seenMonsters[currentBookIndex];
  if (!m) return;
  monsterName->text = m->name;
  for (ui::Image* img : {monsterIcon, monsterPower1, monsterPower2})
    if (img) img->sprite = m->icon;
  // The size comes from the sprite, so this has to follow the assignment above.
  monsterIcon->SetNativeSize();
  if (stat1)
    stat1->text = "<u>Attack Speed</u>: " + General(m->AttackSpeed()) +
                  "\n<u>Attack Range</u>: " + General(m->AttackRange()) +
                  "\n<u>Attack Damage</u>: " + General(m->AttackDamage());
  if (stat2)
    stat2->text = std::string("<u>Attack Type</u>: ") + ToString(m->attackType) +
                  "\n<u>Target Type</u>: " + ToString(m->targetType) + "\n<u>Unit Type</u>: " + ToString(m->unitType);
  if (stat3)
    stat3->text = "<u>Hit Points</u>:  " + General(m->HitPoints()) + "\n<u>Move Speed</u>: " + General(m->Speed()) +
                  "\n<u>Gold Drop</u>: " + std::to_string(m->GoldDrop());
  desc->text = "\"" + m->description + "\"";
}

void MainMenu::LeftBtnMonsterBook() {
  // Paging stops at the first entry instead of wrapping round.
  if (seenMonsters.empty() || currentBookIndex <= 0) return;
  --currentBookIndex;
  UpdateMonsterBook();
}

void MainMenu::RightBtnMonsterBook() {
  // With three monsters met, index 2 gives 3 >= 3 and the page stays put.
  if (seenMonsters.empty() || currentBookIndex + 1 >= static_cast<int>(seenMonsters.size())) return;
  ++currentBookIndex;
  UpdateMonsterBook();
}

void MainMenu::OpenMonsterBook() {
  // Full alpha means the book is already open, so OpenPanel and its sound are not repeated.
  if (!monsterBookCG || monsterBookCG->alpha == 1) return;
  OpenPanel(monsterContent);
  bookAnimation->Play("Book Open");
}

void MainMenu::CloseMonsterBook() {
  // Only the book's animation is started here; OpenPanel's changes to the dimmer and the lobby are
  // not undone in this method.
  if (!monsterBookCG || monsterBookCG->alpha == 0) return;
  bookAnimation->Play("Book Close");
}

}  // namespace gh
