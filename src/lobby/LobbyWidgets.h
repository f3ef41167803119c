#pragma once
// A small list of choices, still behind the equipment's turret selector until
// it moves onto the engine's horizontal selector.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/prefab.h"

namespace gh::ui {
class Label;
}

namespace gh {

// A list of choices with one chosen item: the lobby's drop-downs (difficulty,
// level list) and horizontal selectors (carousel, owned turrets).
class ChoiceList : public Behaviour {
 public:
  struct Item {
    std::string text;
    Sprite image;
    std::vector<std::function<void()>> onSelect;  // run when this item becomes chosen
  };
  std::vector<Item> items;
  int index = 0;
  bool wraps = true;             // selectors wrap at both ends; drop-downs stop
  ui::Label* caption = nullptr;  // shows the chosen item's text
  std::vector<std::function<void(int)>> onValueChanged;

  void Clear();
  void Add(std::string text, Sprite image = {});
  // Opens on the first item, without restoring an earlier choice.
  void Setup();
  void Select(int i);
  void Next();
  void Previous();
  // The text shown as chosen; empty with no items.
  std::string ShownText() const;
  int count() const { return static_cast<int>(items.size()); }

 private:
  void Refresh();
};

}  // namespace gh
