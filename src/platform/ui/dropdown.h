#pragma once
// A drop-down list: a face that shows the chosen entry and, when tapped, a
// list of every entry over the rest of the canvas. Long lists page with
// up and down buttons. Tapping outside the list closes it unchanged.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/behaviour.h"
#include "platform/prefab.h"

namespace gh::ui {

class Label;
class Image;

class Dropdown : public Behaviour {
 public:
  struct Item {
    std::string text;
    Sprite icon;
    // Shown at the row's right end in the open list, never on the face.
    std::string detail;
    // Runs when this entry is chosen from the list.
    std::vector<std::function<void()>> onSelect;
  };

  // The face: the entry's text and picture (either may be null).
  Label* caption = nullptr;
  Image* captionIcon = nullptr;
  // The look of the list; its rows are as tall as the face unless set.
  float itemHeight = 0;
  int visibleItems = 6;
  float fontSize = 0;  // 0: the caption's size
  glm::vec4 listColor{0.09f, 0.13f, 0.18f, 0.97f};
  glm::vec4 itemColor{0.18f, 0.25f, 0.34f, 1};
  glm::vec4 chosenColor{0.23f, 0.54f, 0.29f, 1};
  glm::vec4 textColor{1, 1, 1, 1};

  std::vector<std::function<void(int)>> onValueChanged;

  Item& AddItem(std::string text, Sprite icon = {});
  void AddItems(const std::vector<std::string>& texts);
  void ClearItems();
  const std::vector<Item>& items() const { return items_; }
  int count() const { return static_cast<int>(items_.size()); }

  // Makes the list ready after its entries changed: the first entry is chosen,
  // or with `restoreChoice` the earlier one while it still exists. No events.
  void Setup(bool restoreChoice = false);
  int value() const { return value_; }
  // The chosen entry's text, empty with no entries.
  std::string selectedText() const;
  // Chooses an entry as a tap on it does: entry and value events, list closed.
  void Select(int index);
  void SetValueWithoutNotify(int index);

  bool isOpen() const;
  void Open();
  void Close();
  void Toggle();
  // First entry shown while the list is open (paging).
  int firstShown() const { return first_; }
  void PageUp();
  void PageDown();

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Refresh();
  void BuildList();
  void FillPage();
  int Rows() const;
  std::vector<Item> items_;
  int value_ = 0;
  int first_ = 0;
  Ref<GameObject> list_;
  Ref<GameObject> page_;
};

}  // namespace gh::ui
