// The turret shop's screen inside its lobby panel: a list of entries, one per
// purchasable turret, and the detail panel the expanded entry holds.
#include <algorithm>
#include <string>
#include <vector>

#include "content/LobbyParts.h"
#include "content/Turrets.h"
#include "content/UiKit.h"
#include "data/Turret.h"
#include "lobby/MainMenu.h"
#include "platform/engine.h"
#include "platform/ui/richtext.h"
#include "platform/ui/widgets.h"

namespace gh::content {
namespace {

// Entries are authored in their own units (collapsed 207 high, a finger's
// 124 canvas units; expanded 1050) inside a list drawn at this scale, so an
// open entry fits the panel. Glyphs keep their canvas size at any scale: at
// least 32, 11 px on a small phone.
constexpr float kListScale = 0.6f;
constexpr float kEntryWidth = 2450;
constexpr float kCollapsed = 207;
constexpr float kGap = 6;
constexpr float kViewTop = -125;  // below the panel's title, canvas units
constexpr float kViewHeight = 770;

const glm::vec4 kEntryColor = Hex(0x24384C);
const glm::vec4 kText = Hex(0xDCDDE1);
const glm::vec4 kGold = Hex(0xFFD24A);

// Stacks the entries top down at their current heights and keeps the open
// one inside the view; entries outside the view are hidden and take no
// touches (the canvas does not clip).
class ShopList : public Behaviour {
 public:
  MainMenu* menu = nullptr;
  ui::RectTransform* view = nullptr;
  std::vector<ui::RectTransform*> entries;

  void LateUpdate() override {
    if (!view) return;
    std::vector<float> tops;
    float y = 0;
    float selTop = 0, selBottom = 0;
    for (ui::RectTransform* e : entries) {
      tops.push_back(y);
      if (menu && e == menu->currentSelected) {
        selTop = y;
        selBottom = y + e->sizeDelta.y;
      }
      y += e->sizeDelta.y + kGap;
    }
    const float height = view->sizeDelta.y / kListScale;
    float scroll = std::clamp(selBottom - height, 0.0f, selTop);
    const ui::Rect window = view->WorldRect();
    for (size_t i = 0; i < entries.size(); ++i) {
      ui::RectTransform* e = entries[i];
      e->anchoredPosition = {0, -(tops[i] - scroll)};
      ui::Rect r = e->WorldRect();
      const bool inside = r.min.y >= window.min.y - 0.5f && r.max.y <= window.max.y + 0.5f;
      if (auto* g = e->gameObject->GetComponent<ui::UIGroup>()) {
        g->alpha = inside ? 1.0f : 0.0f;
        g->interactable = g->blocksRaycasts = inside;
      }
    }
  }
};

// Height of a text block in canvas units, so that labels whose lines must
// line up can share a top edge.
float TextHeight(const std::string& text, float font) { return ui::MeasureText(text, font).y; }

// A label inside a scaled entry: rectangle in entry units, font in canvas units.
ui::Label* EntryLabel(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos,
                      glm::vec2 size, const std::string& text, float font, glm::vec4 color,
                      ui::Label::Align align = ui::Label::Align::Left) {
  ui::Label* l = UiLabel(name, parent, anchor, pos, size, text, font, color);
  l->align = align;
  l->gameObject->GetComponent<ui::RectTransform>()->pivot = pivot;
  return l;
}

GameObject* DetailPanel(LobbyRefs& r, Transform* parent) {
  MainMenu* menu = r.menu;
  // Moved into whichever entry opens; its place is kept in the entry's frame.
  GameObject* info = UiRect("TurretDetails", parent, {0.5f, 1}, {0, -215}, {kEntryWidth - 60, 830});
  info->GetComponent<ui::RectTransform>()->pivot = {0.5f, 1};
  UiGroup(info, 0, false);
  const float w = kEntryWidth - 60;
  const float left = -w / 2;

  // Name, stats, increments, description.
  const float statFont = 34;
  const std::string sampleStats =
      "<u>A</u>: 1\n<u>A</u>: 1\n<u>A</u>: 1\n\n<u>T</u>:   G\n<u>B</u>:   1\n\n<color=red><size=125%>Cost: 1";
  const float statsHeight = TextHeight(sampleStats, statFont) / kListScale;
  const float rateHeight = TextHeight("<u>R</u>: 1\n<u>R</u>: 1\n<u>R</u>: 1", statFont) / kListScale;
  menu->nameText =
      EntryLabel("Name", &info->transform, {0.5f, 1}, {0, 1}, {left + 250, -20}, {900, 110}, "", 46, kGold);
  menu->baseText = EntryLabel("Stats", &info->transform, {0.5f, 1}, {0, 1}, {left + 250, -150}, {800, statsHeight}, "",
                              statFont, kText);
  menu->rateText = EntryLabel("Rates", &info->transform, {0.5f, 1}, {0, 1}, {left + 1060, -150}, {460, rateHeight}, "",
                              statFont, Hex(0x9FC3E6));
  menu->descText = EntryLabel("Description", &info->transform, {0.5f, 1}, {0, 1}, {left + 1560, -150}, {w - 1600, 470},
                              "", 32, kText);
  UiLabel("RatesCaption", &info->transform, {0.5f, 1}, {left + 1290, -110}, {700, 60}, "per level-up in battle", 32,
          Hex(0x9FC3E6));

  ui::Button* buy = UiButton("PurchaseButton", &info->transform, {0.5f, 1}, {w / 2 - 420, -720}, {600, 170}, "BUY",
                             Hex(0x3A9A4A), 44);
  buy->AddListener([menu] { menu->PurchaseTurret(); });
  menu->purchaseButton = buy->gameObject;
  return info;
}

}  // namespace

void BuildShopScreen(LobbyRefs& refs, GameObject* panel) {
  MainMenu* menu = refs.menu;
  GameObject* view =
      UiRect("ShopView", &panel->transform, {0.5f, 1}, {0, kViewTop}, {kEntryWidth * kListScale, kViewHeight});
  auto* viewRect = view->GetComponent<ui::RectTransform>();
  viewRect->pivot = {0.5f, 1};
  GameObject* list = UiRect("ShopList", &view->transform, {0.5f, 1}, {0, 0}, {kEntryWidth, 0});
  list->GetComponent<ui::RectTransform>()->pivot = {0.5f, 1};
  list->transform.localScale = glm::vec3(kListScale);
  auto* layout = view->AddComponent<ShopList>();
  layout->menu = menu;
  layout->view = viewRect;
  menu->listObject = list;

  const auto& defs = TurretAssets();  // the order the lobby sells and saves them in
  for (size_t i = 0; i < defs.size(); ++i) {
    const int index = static_cast<int>(i);
    ui::Image* entry = UiImage("ShopItem" + std::to_string(i), &list->transform, {0.5f, 1}, {0, 0},
                               {kEntryWidth, kCollapsed}, kEntryColor, 40);
    entry->raycastTarget = false;
    auto* rect = entry->gameObject->GetComponent<ui::RectTransform>();
    rect->pivot = {0.5f, 1};
    UiGroup(entry->gameObject);
    layout->entries.push_back(rect);

    // The picture, centred on the bar's middle so that an open entry lifts it
    // to sit under its header.
    ui::Image* picture = UiImage("Picture", &entry->transform(), {0, 0.5f}, {110, 0}, {140, 140}, glm::vec4(1));
    picture->raycastTarget = false;
    // The lock, with the level that opens the entry.
    ui::Image* lock =
        UiImage("Lock", &entry->transform(), {0.5f, 0.5f}, {0, 0}, {kEntryWidth, kCollapsed}, Hex(0x0B1118, 0.82f), 40);
    lock->raycastTarget = false;
    menu->shopEntries.push_back({rect, picture, lock->gameObject});
    EntryLabel("Level", &lock->transform(), {1, 0.5f}, {1, 0.5f}, {-60, 0}, {200, 120}, "", 44, kGold,
               ui::Label::Align::Right);
    EntryLabel("Caption", &lock->transform(), {1, 0.5f}, {1, 0.5f}, {-280, 0}, {1300, 120},
               "LOCKED  -  opens at player level", 32, kText, ui::Label::Align::Right);
    // The header takes the taps that open and close the entry; only the
    // header, so that reading the open entry's details never closes it.
    ui::Image* header = UiImage("ShopEntry" + std::to_string(i), &entry->transform(), {0.5f, 1}, {0, 0},
                                {kEntryWidth, kCollapsed}, glm::vec4(0));
    header->gameObject->GetComponent<ui::RectTransform>()->pivot = {0.5f, 1};
    header->gameObject->AddComponent<ui::Button>()->AddListener([menu, index] { menu->ExpandTurretShop(index); });
    EntryLabel("Title", &header->transform(), {0, 0.5f}, {0, 0.5f}, {230, 0}, {1100, 120}, defs[i] ? defs[i]->name : "",
               40, glm::vec4(1));
    EntryLabel("Tag", &header->transform(), {1, 0.5f}, {1, 0.5f}, {-70, 0}, {700, 120}, "", 34, kGold,
               ui::Label::Align::Right);
  }

  // Parked in the first entry until an entry opens.
  if (layout->entries.empty()) return;
  GameObject* info = DetailPanel(refs, &layout->entries[0]->transform());
  menu->displayInfo = info->GetComponent<ui::RectTransform>();
}

}  // namespace gh::content
