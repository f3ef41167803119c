// The equipment screen inside its lobby panel: the turret tab (owned-turret
// selector, stats and their upgrades, special powers, the five slots) and the
// gun tab.
#include <string>

#include "content/BodyIcons.h"
#include "content/HeroGuns.h"
#include "content/LobbyParts.h"
#include "content/UiKit.h"
#include "lobby/LobbyWidgets.h"
#include "lobby/MainMenu.h"
#include "platform/engine.h"
#include "platform/ui/richtext.h"
#include "platform/ui/widgets.h"

namespace gh::content {
namespace {

const glm::vec4 kText = Hex(0xDCDDE1);
const glm::vec4 kGold = Hex(0xFFD24A);
const glm::vec4 kRate = Hex(0x9FC3E6);
const glm::vec4 kButton = Hex(0x2E6FA8);

// A label placed by its offset from the parent's centre, with a chosen alignment. The columns
// below rely on this to work in one set of coordinates.
ui::Label* Text(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size, const std::string& text,
                float font, glm::vec4 color, ui::Label::Align align = ui::Label::Align::Left) {
  ui::Label* l = UiLabel(name, parent, {0.5f, 0.5f}, pos, size, text, font, color);
  l->align = align;
  return l;
}

// A tab button with its face and text; switching tabs paints the tab and its
// face alike. A finger high (124 units: 44 px on a small phone).
ui::Image* Tab(MainMenu* menu, const std::string& name, Transform* parent, glm::vec2 pos, const std::string& text) {
  ui::Image* tab = UiImage(name, parent, {0.5f, 0.5f}, pos, {230, 124}, glm::vec4(1), 20);
  ui::Image* face = UiImage("Face", &tab->transform(), {0.5f, 0.5f}, {0, 0}, {214, 108}, glm::vec4(1), 16);
  // The face covers most of the tab, so it must not take the presses meant for the Button on the
  // tab's own image.
  face->raycastTarget = false;
  ui::Label* label = UiLabel("Text", &tab->transform(), {0.5f, 0.5f}, {0, 0}, {210, 70}, text, 36);
  tab->gameObject->AddComponent<ui::Button>();
  // The position in this list is the tab's index, so the order of the Tab calls must agree with
  // the numbers passed to ButtonColorChangeOnClick. The press itself is wired up by the caller.
  menu->tabs.push_back({tab, face, label});
  return tab;
}

// Lays out the turret tab and stores in the menu each widget that it later fills or switches. The
// texts, pictures and bar start empty; the buttons only forward an index or a step to the menu or
// the selector.
void TurretTab(LobbyRefs& r, Transform* content) {
  MainMenu* menu = r.menu;
  // Left: the selector, the picture and the turret's experience.
  GameObject* selector = UiRect("TurretSelector", content, {0.5f, 0.5f}, {-520, 300}, {280, 80});
  auto* choice = selector->AddComponent<ChoiceList>();
  // Stepping past either end comes round to the other, so both arrows stay useful at the ends of
  // the list.
  choice->wraps = true;
  choice->caption = UiLabel("Caption", &selector->transform, {0.5f, 0.5f}, {0, 0}, {280, 80}, "", 40, kGold);
  menu->turretSelector = choice;
  UiButton("TurretPrevious", content, {0.5f, 0.5f}, {-710, 300}, {80, 80}, "<", Hex(0x16222E), 48)
      ->AddListener([choice] { choice->Previous(); });
  UiButton("TurretNext", content, {0.5f, 0.5f}, {-330, 300}, {80, 80}, ">", Hex(0x16222E), 48)->AddListener([choice] {
    choice->Next();
  });
  UiImage("PictureBack", content, {0.5f, 0.5f}, {-520, 95}, {300, 300}, Hex(0x0F1A24, 0.8f), 30);
  menu->displayImage = UiImage("TurretPicture", content, {0.5f, 0.5f}, {-520, 95}, {256, 256}, glm::vec4(1));
  menu->displayImage->raycastTarget = false;
  Text("ExpCaption", content, {-520, -90}, {380, 40}, "TURRET EXP", 32, kText, ui::Label::Align::Center);
  UiImage("ExpBack", content, {0.5f, 0.5f}, {-520, -135}, {380, 36}, Hex(0x0A121A), 18);
  ui::Image* exp = UiImage("TurretExp", content, {0.5f, 0.5f}, {-520, -135}, {380, 36}, Hex(0xB36BE0), 18);
  exp->fillMethod = ui::Image::Fill::Horizontal;
  // Starts empty; the bar has the same place and size as ExpBack, which shows through where it is
  // not filled.
  exp->fillAmount = 0;
  menu->turretExp = exp;

  // Middle: two columns, the three stats and the three in-battle
  // increments, each row a caption over its value and its upgrade, which is
  // a finger high (124 units: 44 px on a small phone). The values sit on
  // every other line of their column's text, spaced to meet the rows.
  const float font = 34, pitch = 175;
  // The advance from one line to the next, got as the difference between two lines and one, so any
  // fixed part of the measured height cancels out.
  const float line = ui::MeasureText("A\nA", font).y - ui::MeasureText("A", font).y;
  const float spacing = pitch / 2 - line;
  // Five lines, three values and the two blanks between them. The label has to be exactly this
  // high for the centring below to hold.
  const float height = ui::MeasureText("A\nA\nA\nA\nA", font, 0, spacing).y;
  const float firstLine = ui::MeasureText("A", font).y;
  struct Row {
    const char* caption;
    const char* button;
  };
  // The order is the contract here: a row's place is the stat number given to UpgradeTurretStats
  // and the index into upgradeAmounts. The first three make the left column, the last three the
  // right one.
  const Row rows[6] = {{"Attack speed", "UpgradeSpeed"},           {"Attack range", "UpgradeRange"},
                       {"Attack damage", "UpgradeDamage"},         {"Speed per level-up", "UpgradeSpeedRate"},
                       {"Range per level-up", "UpgradeRangeRate"}, {"Damage per level-up", "UpgradeDamageRate"}};
  const float columnLeft[2] = {-280, 80}, columnWidth = 340, top = 345;
  // The middle of the first row's button: 44 for the caption above it, then 62, half of its height
  // of 124. That gives 345 - 44 - 62 = 239; the next two rows are at 64 and -111.
  const float buttonY0 = top - 44 - 62;
  for (int b = 0; b < 2; ++b) {
    const float left = columnLeft[b];
    // Line 0's middle on the first row's button.
    const float centreY = buttonY0 + firstLine / 2 - height / 2;
    // The values take the column's left 170 units and the button its right 150, which leaves 20
    // between them in a column of 340.
    ui::Label* values = Text(b == 0 ? "Stats" : "Rates", content, {left + 85, centreY}, {170, height}, "", font,
                             b == 0 ? glm::vec4(1) : kRate, ui::Label::Align::Right);
    values->lineSpacing = spacing;
    UiGroup(values->gameObject, 1, false);
    (b == 0 ? menu->info1 : menu->info2) = values;
    for (int k = 0; k < 3; ++k) {
      // Runs through 0 to 5 over both columns; for example, the second row of the right column is
      // 1 * 3 + 1 = 4, "Range per level-up".
      const int stat = b * 3 + k;
      const float rowTop = top - pitch * k;
      Text(std::string("Caption") + std::to_string(stat), content, {left + columnWidth / 2, rowTop - 22},
           {columnWidth, 44}, rows[stat].caption, 31, kText);
      ui::Button* up = UiButton(rows[stat].button, content, {0.5f, 0.5f}, {left + columnWidth - 75, rowTop - 44 - 62},
                                {150, 124}, "", kButton, 32);
      up->AddListener([menu, stat] { menu->UpgradeTurretStats(stat); });
      // The button is made with an empty text; its label is kept so that the menu can write the
      // upgrade's amount on it.
      menu->upgradeAmounts[stat] = up->gameObject->GetComponentInChildren<ui::Label>(true);
    }
  }

  // Right: the three special powers, opened by turret experience.
  Text("PowerTitle", content, {590, 330}, {320, 50}, "SPECIAL POWER", 32, kGold, ui::Label::Align::Center);
  Text("PowerHint", content, {590, 285}, {380, 40}, "opens with turret EXP", 32, kText, ui::Label::Align::Center);
  struct Power {
    const char* name;
    const char* text;
    unsigned color;
  };
  const Power powers[3] = {{"Power1Button", "POISON", 0x2E8A3F},
                           {"Power2Button", "SLOW", 0x2E6FA8},
                           {"Power3Button", "INSTANT DEATH", 0x6A2E8A}};
  // Addresses of the menu's separate members, so that one loop can fill them by index. Entry p in
  // all three arrays must mean the same power as powers[p], since p is also what
  // SelectTurretSpecialPower receives.
  ui::RectTransform** rects[3] = {&menu->power1, &menu->power2, &menu->power3};
  ui::UIGroup** groups[3] = {&menu->power1CG, &menu->power2CG, &menu->power3CG};
  ui::UIGroup** icons[3] = {&menu->powerIcon1CG, &menu->powerIcon2CG, &menu->powerIcon3CG};
  for (int p = 0; p < 3; ++p) {
    // A finger high, like the upgrades.
    ui::Button* b = UiButton(powers[p].name, content, {0.5f, 0.5f}, {590, 195 - 134.0f * p}, {320, 124}, powers[p].text,
                             Hex(powers[p].color), 32);
    // The text keeps clear of the mark at the button's left end.
    auto* textRect =
        b->gameObject->GetComponentInChildren<ui::Label>(true)->gameObject->GetComponent<ui::RectTransform>();
    // With a label stretched over the button, being 40 narrower and shifted by 20 frees 40 units
    // at the left and leaves the right edge where it was. The mark reaches from 15 to 37, so it
    // fits in that gap.
    textRect->anchoredPosition.x = 20;
    textRect->sizeDelta.x = -40;
    b->AddListener([menu, p] { menu->SelectTurretSpecialPower(p); });
    *rects[p] = b->gameObject->GetComponent<ui::RectTransform>();
    *groups[p] = UiGroup(b->gameObject, 0.1f, false);
    // The mark of the chosen power: bright on the chosen one, faint on the others.
    ui::Image* mark = UiImage("Chosen", &b->transform(), {0, 0.5f}, {26, 0}, {22, 22}, kGold, 11);
    // The mark lies on top of the button and must let presses through to it.
    mark->raycastTarget = false;
    *icons[p] = UiGroup(mark->gameObject, 1, false);
  }

  // Bottom: the five slots the battle takes along.
  Text("SlotsCaption", content, {0, -205}, {600, 40}, "EQUIPPED FOR BATTLE", 32, kText, ui::Label::Align::Center);
  for (int k = 0; k < MainMenu::kEquipSlots; ++k) {
    // Slots are 150 apart and start at -300, so five of them are centred: -300, -150, 0, 150, 300.
    // A change of kEquipSlots needs a new start value.
    const glm::vec2 pos{-300 + 150.0f * k, -290};
    UiImage("SlotFrame" + std::to_string(k), content, {0.5f, 0.5f}, pos, {120, 120}, Hex(0x0F1A24, 0.9f), 20);
    ui::Image* slot = UiImage("Slot" + std::to_string(k), content, {0.5f, 0.5f}, pos, {110, 110}, glm::vec4(1));
    slot->raycastTarget = false;
    // An empty slot shows just its frame, which is a separate image and stays on.
    slot->gameObject->SetActive(false);
    menu->selectedTurrets[k] = slot;
  }
  UiButton("EquipButton", content, {0.5f, 0.5f}, {-590, -290}, {260, 100}, "EQUIP", Hex(0x3A9A4A), 40)
      ->AddListener([menu] { menu->EquipTurret(); });
  UiButton("UnequipButton", content, {0.5f, 0.5f}, {590, -290}, {260, 100}, "UNEQUIP", Hex(0x8A3A2E), 40)
      ->AddListener([menu] { menu->UnequipTurret(); });
}

// Builds one card per gun, from the same stats table the hero's guns use. The index i ties
// together the stats, the picture, the menu's two lists and the number given to EquipGun, so kGuns
// must not exceed the three entries of HeroGuns.
void GunTab(LobbyRefs& r, Transform* content) {
  MainMenu* menu = r.menu;
  const auto& guns = HeroGuns();
  for (int i = 0; i < MainMenu::kGuns; ++i) {
    const GunStats& g = guns[i];
    // Cards are 420 wide and 480 apart, at -480, 0 and 480, which leaves gaps of 60.
    GameObject* item = UiRect("Gun" + std::to_string(i), content, {0.5f, 0.5f}, {-480 + 480.0f * i, 0}, {420, 560});
    ui::Image* back = item->AddComponent<ui::Image>();
    // Nearly transparent white, about 6 percent. The menu gets this image in gunItemBackground to
    // recolour the card without touching its contents.
    back->color = glm::vec4(1, 1, 1, 15.0f / 255.0f);
    back->cornerRadius = 30;
    item->AddComponent<ui::Button>()->AddListener([menu, i] { menu->EquipGun(i); });
    // The gun as the hero carries it.
    ui::Image* picture = UiImage("Picture", &item->transform, {0.5f, 0.5f}, {0, 110}, {380, 190}, glm::vec4(1));
    picture->sprite = GunPicture(i);
    picture->raycastTarget = false;
    UiLabel("Name", &item->transform, {0.5f, 0.5f}, {0, -50}, {400, 60}, g.name, 44, kGold);
    char stats[160];
    // Three significant digits without trailing zeros: 2.50 prints as 2.5. A value of 1000 or more
    // would turn into exponent form, such as 1e+03. Any tag other than "Air" reads as "ground".
    std::snprintf(stats, sizeof stats, "Hits: %s\nShots per second: %.3g\nRange: %.3g\nDamage: %.3g",
                  std::string(g.hits) == "Air" ? "flying" : "ground", g.attackSpeed, g.attackRange, g.damage);
    UiLabel("Stats", &item->transform, {0.5f, 0.5f}, {0, -180}, {400, 180}, stats, 30, kText);
    // Each card starts hidden; the menu reaches it through gunItems at the gun's index.
    item->SetActive(false);
    menu->gunItems.push_back(item);
    menu->gunItemBackground.push_back(back);
  }
}

}  // namespace

// Builds both tabs with their contents and fills the menu's references to them. The two contents
// share one place on the panel, so only one may be active at a time. Each holds a list and a
// notice for when there is nothing to list.
void BuildEquipmentScreen(LobbyRefs& refs, GameObject* panel) {
  MainMenu* menu = refs.menu;
  Transform* p = &panel->transform;
  // Tabs on the title's row, right of it, before the X; the title moves
  // left to make room. The turret tab starts chosen.
  if (Transform* title = p->Find("Title"))
    if (auto* rt = title->gameObject->GetComponent<ui::RectTransform>()) rt->anchoredPosition.x = -150;
  // Turrets must be made first: that makes it entry 0 of menu->tabs, and guns entry 1. At 230
  // wide, the tabs span 130 to 360 and 370 to 600.
  menu->turretSwapButton = Tab(menu, "TurretTabButton", p, {245, 388}, "TURRETS");
  menu->gunSwapButton = Tab(menu, "GunTabButton", p, {485, 388}, "GUNS");
  menu->turretSwapButton->gameObject->GetComponent<ui::Button>()->AddListener(
      [menu] { menu->ButtonColorChangeOnClick(0); });
  menu->gunSwapButton->gameObject->GetComponent<ui::Button>()->AddListener(
      [menu] { menu->ButtonColorChangeOnClick(1); });

  GameObject* turrets = UiRect("TurretsContent", p, {0.5f, 0.5f}, {0, -95}, {1500, 700});
  GameObject* turretTab = UiRect("TurretTab", &turrets->transform, {0.5f, 0.5f}, {0, 0}, {1500, 700});
  TurretTab(refs, &turretTab->transform);
  GameObject* noTurrets = UiRect("NoTurrets", &turrets->transform, {0.5f, 0.5f}, {0, 0}, {1500, 700});
  UiLabel("Text", &noTurrets->transform, {0.5f, 0.5f}, {0, 40}, {1200, 200},
          "You own no turret yet.\nBuy one in the shop, then equip it here.", 44, kText);
  // The list starts on and the notice off; both are kept in the menu, which can swap them when it
  // knows what the player owns.
  noTurrets->SetActive(false);
  menu->turretsContent = turrets;
  menu->turretList = turretTab;
  menu->noTurrets = noTurrets;

  GameObject* gunsObj = UiRect("GunsContent", p, {0.5f, 0.5f}, {0, -95}, {1500, 700});
  GameObject* gunList = UiRect("GunList", &gunsObj->transform, {0.5f, 0.5f}, {0, 0}, {1500, 700});
  GunTab(refs, &gunList->transform);
  GameObject* noGuns = UiRect("NoGuns", &gunsObj->transform, {0.5f, 0.5f}, {0, 0}, {1500, 700});
  UiLabel("Text", &noGuns->transform, {0.5f, 0.5f}, {0, 40}, {1300, 200},
          "No gun yet: the hero cannot shoot.\nGuns are built from gun parts in the workshop.", 44, kText);
  // The list is off as well as its parent, so switching on GunsContent alone does not bring up the
  // cards.
  gunList->SetActive(false);
  gunsObj->SetActive(false);
  menu->gunsContent = gunsObj;
  menu->gunList = gunList;
  menu->noGuns = noGuns;
  // Comes last because the tabs and both contents must be stored in the menu before it is asked to
  // switch between them.
  menu->ButtonColorChangeOnClick(0);
}

}  // namespace gh::content
