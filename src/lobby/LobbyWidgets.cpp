/*
 * Keeps one chosen index over a list of items and mirrors that item's text in the caption. Next
 * and Previous work out a neighbour and go through Select, the one path that runs callbacks; Clear
 * and Setup return to the first item silently.
 */
#include "lobby/LobbyWidgets.h"

#include "platform/ui/widgets.h"

namespace gh {

void ChoiceList::Clear() {
  items.clear();
  index = 0;
  Refresh();
}

void ChoiceList::Add(std::string text, Sprite image) { items.push_back(Item{std::move(text), image, {}}); }

void ChoiceList::Setup() {
  index = 0;
  Refresh();
}

void ChoiceList::Select(int i) {
  if (items.empty() || i < 0 || i >= count() || i == index) return;
  index = i;
  Refresh();
  // Index and caption are already updated here; the item's own callbacks run before the list-wide
  // ones.
  for (auto& fn : items[index].onSelect) fn();
  for (auto& fn : onValueChanged) fn(index);
}

void ChoiceList::Next() {
  if (items.empty()) return;
  if (index + 1 < count()) Select(index + 1);
  else if (wraps && count() > 1) Select(0);
}

void ChoiceList::Previous() {
  if (items.empty()) return;
  if (index > 0) Select(index - 1);
  else if (wraps && count() > 1) Select(count() - 1);
}

std::string ChoiceList::ShownText() const { return index >= 0 && index < count() ? items[index].text : std::string(); }

void ChoiceList::Refresh() {
  if (caption) caption->text = ShownText();
}

}  // namespace gh
