#pragma once
// A horizontal selector: one entry shown at a time, stepped forward and back
// with wrapping from the last entry to the first and back.
#include <functional>
#include <string>
#include <vector>

#include "platform/behaviour.h"

namespace gh::ui {

class Label;

class HorizontalSelector : public Behaviour {
 public:
  struct Item {
    std::string title;
    // Runs when this entry becomes the shown one by a step or a choice.
    std::vector<std::function<void()>> onValueChanged;
  };

  Label* label = nullptr;  // shows the current entry's title (may be null)
  bool wraps = true;
  std::vector<std::function<void(int)>> onValueChanged;

  Item& AddItem(std::string title);
  void ClearItems();
  const std::vector<Item>& items() const { return items_; }
  int count() const { return static_cast<int>(items_.size()); }
  int index() const { return index_; }
  const std::string& title() const;

  // After the entries changed: back to the first entry, or with
  // `restoreChoice` the current one while it still exists. No events.
  void Setup(bool restoreChoice = false);
  void Forward();
  void Previous();
  // Shows an entry and runs its events; out of range does nothing.
  void Select(int index);
  void SetIndexWithoutNotify(int index);

 private:
  void Changed();
  void Refresh();
  std::vector<Item> items_;
  int index_ = 0;
};

}  // namespace gh::ui
