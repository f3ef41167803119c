/*
 * Keeps a chosen index into a list of items, shows that item on the face and builds the open list
 * on demand. Open picks the first visible entry and calls BuildList, which puts a tap-catching
 * layer under the outermost canvas and has FillPage lay the rows over it; paging rebuilds only
 * that page. The list lives outside the face's own objects, so its buttons reach the dropdown
 * through weak references and Close has to remove it. A tapped row goes through Select, which
 * updates the face and closes the list before it notifies anyone.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace gh::ui {
namespace {

// A rectangle placed by its top-left corner from the parent's anchor point.
GameObject* MakeRect(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                     glm::vec2 pivot = {0, 1}) {
  GameObject* o = NewObject(name, parent);
  o->layer = 5;
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return o;
}

Button* Row(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size, glm::vec4 color,
            const std::string& text, float fontSize, glm::vec4 textColor, Sprite icon, const std::string& detail = "") {
  GameObject* o = MakeRect(name, parent, {0, 1}, pos, size);
  auto* img = o->AddComponent<Image>();
  img->color = color;
  img->cornerRadius = std::min(size.y * 0.2f, 16.0f);
  // Spacing follows the row height: at 60 the padding is 15, the icon is 42 wide and sits 9 below
  // the top, and the label then starts at 15 + 42 + 12 = 69.
  float left = size.y * 0.25f;
  if (icon) {
    float side = size.y * 0.7f;
    GameObject* io = MakeRect("Icon", &o->transform, {0, 1}, {left, -size.y * 0.15f}, {side, side});
    auto* ii = io->AddComponent<Image>();
    ii->sprite = icon;
    ii->raycastTarget = false;
    left += side + size.y * 0.2f;
  }
  GameObject* lo = MakeRect("Label", &o->transform, {0, 1}, {left, 0}, {size.x - left - size.y * 0.25f, size.y});
  auto* label = lo->AddComponent<Label>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = textColor;
  // Text is centred only when it has the row to itself, as on the paging arrows.
  label->align = icon || !detail.empty() ? Label::Align::Left : Label::Align::Center;
  if (!detail.empty()) {
    const float w = size.x * 0.45f;
    GameObject* d = MakeRect("Detail", &o->transform, {0, 1}, {size.x - w - size.y * 0.25f, 0}, {w, size.y});
    auto* dl = d->AddComponent<Label>();
    dl->text = detail;
    dl->fontSize = fontSize * 0.85f;
    dl->color = textColor;
    dl->align = Label::Align::Right;
  }
  return o->AddComponent<Button>();
}

// The canvas the face sits on: the list is drawn there, over everything.
Transform* RootCanvas(GameObject* obj) {
  // The walk goes on after the first match, so the outermost of nested canvases wins. The result
  // is null when there is none.
  Transform* root = nullptr;
  for (Transform* t = &obj->transform; t; t = t->parent())
    if (t->gameObject->GetComponent<Canvas>()) root = t;
  return root;
}

}  // namespace

// The reference lets the caller fill in detail and onSelect, but the next added item may move the
// storage and invalidate it. The face is not updated until Setup or another refresh.
Dropdown::Item& Dropdown::AddItem(std::string text, Sprite icon) {
  items_.push_back(Item{std::move(text), icon, {}, {}});
  return items_.back();
}

void Dropdown::AddItems(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) AddItem(t);
}

void Dropdown::ClearItems() {
  // Closed first because the rows of an open list refer to items by index.
  Close();
  items_.clear();
  value_ = 0;
  Refresh();
}

void Dropdown::Setup(bool restoreChoice) {
  // The choice is kept by index, not by text: 4 stays 4 among five or more items and falls back to
  // 0 among three.
  if (!restoreChoice || value_ < 0 || value_ >= count()) value_ = 0;
  Refresh();
  if (isOpen()) FillPage();
}

std::string Dropdown::selectedText() const { return value_ >= 0 && value_ < count() ? items_[value_].text : ""; }

void Dropdown::Select(int index) {
  // An index out of range is ignored without events; choosing the current entry again does notify.
  if (index < 0 || index >= count()) return;
  value_ = index;
  Refresh();
  Close();
  // Both callback lists are copied before running, because a callback may clear the items or add
  // listeners and so change the vector being walked.
  auto own = items_[index].onSelect;
  for (auto& fn : own) fn();
  auto listeners = onValueChanged;
  for (auto& fn : listeners) fn(index);
}

void Dropdown::SetValueWithoutNotify(int index) {
  if (index < 0 || index >= count()) return;
  value_ = index;
  Refresh();
}

void Dropdown::Refresh() {
  const Item* item = value_ >= 0 && value_ < count() ? &items_[value_] : nullptr;
  if (caption) caption->text = item ? item->text : "";
  if (captionIcon) captionIcon->sprite = item ? item->icon : Sprite{};
}

bool Dropdown::isOpen() const { return list_ && list_->activeSelf(); }

void Dropdown::Toggle() { isOpen() ? Close() : Open(); }

// At least 1, even with no items or a visibleItems of zero or less.
int Dropdown::Rows() const { return std::max(1, std::min(visibleItems, count())); }

void Dropdown::Open() {
  if (isOpen() || items_.empty() || !isActiveAndEnabled()) return;
  // Every open list closes the others: one list at a time.
  for (Dropdown* other : Engine::Get().FindObjectsOfType<Dropdown>())
    if (other != this) other->Close();
  // Puts the chosen entry near the middle while keeping the page full: with 20 items and 6 rows,
  // entry 10 starts the page at 7, and entry 19 would give 16 but is held to 14.
  first_ = std::clamp(value_ - Rows() / 2, 0, std::max(0, count() - Rows()));
  BuildList();
}

void Dropdown::Close() {
  if (GameObject* list = list_.get()) {
    // Hidden first, so hit tests skip the list whenever Destroy takes effect.
    list->SetActive(false);
    Destroy(list);
  }
  list_ = nullptr;
  page_ = nullptr;
}

void Dropdown::PageUp() {
  if (!isOpen()) return;
  first_ = std::max(0, first_ - Rows());
  FillPage();
}

void Dropdown::PageDown() {
  if (!isOpen()) return;
  // The last page stays full by overlapping the one before: with 8 items and 6 rows, paging down
  // from 0 gives 2, not 6.
  first_ = std::clamp(first_ + Rows(), 0, std::max(0, count() - Rows()));
  FillPage();
}

void Dropdown::BuildList() {
  Transform* root = RootCanvas(gameObject);
  auto* face = gameObject->GetComponent<RectTransform>();
  // Without a canvas or a face rectangle list_ stays empty, so the dropdown still counts as
  // closed.
  if (!root || !face) return;
  GameObject* list = NewObject(gameObject->name + "List", root);
  list->layer = 5;
  list->AddComponent<RectTransform>()->Stretch();
  list_ = list;
  std::weak_ptr<Dropdown> self = WeakAs<Dropdown>();

  // A clear layer over the whole canvas: a tap beside the list closes it.
  GameObject* blocker = NewObject(gameObject->name + "Blocker", &list->transform);
  blocker->layer = 5;
  blocker->AddComponent<RectTransform>()->Stretch();
  blocker->AddComponent<Image>()->color = glm::vec4(0);
  blocker->AddComponent<Button>()->AddListener([self] {
    if (auto me = self.lock()) me->Close();
  });
  FillPage();
}

void Dropdown::FillPage() {
  GameObject* list = list_.get();
  auto* face = gameObject->GetComponent<RectTransform>();
  if (!list || !face) return;
  if (GameObject* old = page_.get()) {
    old->SetActive(false);
    Destroy(old);
  }
  ui::Rect fr = face->WorldRect();
  const float rowH = itemHeight > 0 ? itemHeight : fr.size().y;
  const float width = fr.size().x;
  const float gap = 6;
  const int rows = Rows();
  const bool paged = count() > rows;
  // Six rows of 60 need 6 + 6 * 66 = 402, and the paging buttons add another 66.
  const float height = gap + rows * (rowH + gap) + (paged ? rowH + gap : 0);
  const glm::vec2 canvas = list->GetComponent<RectTransform>()->WorldRect().size();
  // Below the face when it fits, else above it, else as low as it must.
  float top = fr.min.y;
  // With the face between 100 and 160, a height of 402 and a canvas 1080 high, 100 - 402 is below
  // 0, so the panel's top goes to 160 + 402 = 562. When neither side fits, max(height, top) rests
  // the bottom on the canvas edge.
  if (top - height < 0) top = fr.max.y + height <= canvas.y ? fr.max.y + height : std::max(height, top);
  // A panel taller than the canvas keeps its top visible and runs off the bottom.
  top = std::min(top, canvas.y);
  GameObject* page = MakeRect(gameObject->name + "Panel", &list->transform, {0, 0}, {fr.min.x, top}, {width, height});
  page->AddComponent<Image>()->color = listColor;
  page->GetComponent<Image>()->cornerRadius = 16;
  page_ = page;

  std::weak_ptr<Dropdown> self = WeakAs<Dropdown>();
  const float size = fontSize > 0 ? fontSize : (caption ? caption->fontSize : rowH * 0.45f);
  const glm::vec2 rowSize(width - 2 * gap, rowH);
  for (int r = 0; r < rows && first_ + r < count(); ++r) {
    const int i = first_ + r;
    Button* b =
        Row(gameObject->name + "Item" + std::to_string(i), &page->transform, {gap, -gap - r * (rowH + gap)}, rowSize,
            i == value_ ? chosenColor : itemColor, items_[i].text, size, textColor, items_[i].icon, items_[i].detail);
    b->AddListener([self, i] {
      if (auto me = self.lock()) me->Select(i);
    });
  }
  if (paged) {
    const float y = -gap - rows * (rowH + gap);
    const glm::vec2 half((rowSize.x - gap) * 0.5f, rowH);
    Button* up =
        Row(gameObject->name + "Up", &page->transform, {gap, y}, half, itemColor, "\u25B2", size, textColor, {});
    Button* down = Row(gameObject->name + "Down", &page->transform, {gap * 2 + half.x, y}, half, itemColor, "\u25BC",
                       size, textColor, {});
    // Each arrow is disabled and dimmed when there is nothing further in its direction.
    up->interactable = first_ > 0;
    down->interactable = first_ + rows < count();
    if (!up->interactable) up->gameObject->GetComponent<Image>()->color.a *= 0.4f;
    if (!down->interactable) down->gameObject->GetComponent<Image>()->color.a *= 0.4f;
    up->AddListener([self] {
      if (auto me = self.lock()) me->PageUp();
    });
    down->AddListener([self] {
      if (auto me = self.lock()) me->PageDown();
    });
  }
}

void Dropdown::Awake() {
  // The face's own button opens and closes the list.
  if (auto* b = gameObject->GetComponent<Button>()) {
    std::weak_ptr<Dropdown> self = WeakAs<Dropdown>();
    b->AddListener([self] {
      if (auto me = self.lock()) me->Toggle();
    });
  }
  Refresh();
}

// Hiding the face does not hide the list, which hangs under the root canvas, so it is closed here.
void Dropdown::OnDisable() { Close(); }
void Dropdown::OnDestroy() { Close(); }

}  // namespace gh::ui
