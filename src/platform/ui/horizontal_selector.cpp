/*
 * Keeps a list of titled entries and the index of the one shown, and writes that entry's title
 * into the label. Steps and choices go through Changed, which updates the label before it runs
 * listeners; setup, clearing and the silent setter only refresh the label. Adding an entry does
 * neither, so the label catches up at the next refresh.
 */
#include "platform/ui/horizontal_selector.h"

#include "platform/ui/widgets.h"

namespace gh::ui {

// The reference points into the vector: use it before the next AddItem or ClearItems, which can
// invalidate it.
HorizontalSelector::Item& HorizontalSelector::AddItem(std::string title) {
  items_.push_back(Item{std::move(title), {}});
  return items_.back();
}

void HorizontalSelector::ClearItems() {
  items_.clear();
  index_ = 0;
  Refresh();
}

const std::string& HorizontalSelector::title() const {
  static const std::string empty;
  return index_ >= 0 && index_ < count() ? items_[index_].title : empty;
}

void HorizontalSelector::Setup(bool restoreChoice) {
  if (!restoreChoice || index_ < 0 || index_ >= count()) index_ = 0;
  Refresh();
}

void HorizontalSelector::Forward() {
  if (items_.empty()) return;
  if (index_ + 1 < count()) ++index_;
  else if (wraps) index_ = 0;
  else return;
  Changed();
}

void HorizontalSelector::Previous() {
  if (items_.empty()) return;
  if (index_ > 0) --index_;
  else if (wraps) index_ = count() - 1;
  else return;
  Changed();
}

void HorizontalSelector::Select(int index) {
  if (index < 0 || index >= count()) return;
  index_ = index;
  Changed();
}

void HorizontalSelector::SetIndexWithoutNotify(int index) {
  if (index < 0 || index >= count()) return;
  index_ = index;
  Refresh();
}

void HorizontalSelector::Changed() {
  Refresh();
  // Held in a local so that the listeners below get this change's index even when an entry's own
  // listener steps again.
  const int at = index_;
  // Copies: a listener may add entries or step again.
  auto own = items_[at].onValueChanged;
  for (auto& fn : own) fn();
  auto listeners = onValueChanged;
  for (auto& fn : listeners) fn(at);
}

void HorizontalSelector::Refresh() {
  if (label) label->text = title();
}

}  // namespace gh::ui
