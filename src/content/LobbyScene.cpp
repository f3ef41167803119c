// The lobby scene: a phone game's home screen. Header with the level and the
// cash, the info carousel, a big play button, a row of screen buttons, and
// the screens they open.
#include <string>
#include <vector>

#include "shared/SFX.h"
#include "app/Tutorial.h"
#include "content/TutorialWiring.h"
#include "content/BalanceTables.h"
#include "content/Catalog.h"
#include "content/LobbyParts.h"
#include "content/SceneParts.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "content/Turrets.h"
#include "content/UiKit.h"
#include "data/Card.h"
#include "data/ModeDetails.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui/horizontal_selector.h"
#include "platform/ui/widgets.h"

namespace gh::content {
namespace {

// Solid: nothing of the home screen may show through a panel.
const glm::vec4 kPanel = Hex(0x1E2F40);
const glm::vec4 kText = Hex(0xDCDDE1);
const glm::vec4 kGold = Hex(0xFFD24A);

// Hides carousel items that are outside its window: the canvas does not clip.
class CarouselWindow : public Behaviour {
 public:
  ui::RectTransform* window = nullptr;
  std::vector<ui::UIGroup*> items;
  // Works from world rectangles on each call, so a tip fades by itself wherever the strip is
  // moved. Only x is compared, as the tips lie in one row.
  void LateUpdate() override {
    if (!window) return;
    ui::Rect w = window->WorldRect();
    for (ui::UIGroup* g : items) {
      auto* rt = g->gameObject->GetComponent<ui::RectTransform>();
      ui::Rect r = rt->WorldRect();
      // The outer max matters: a tip outside the window gives a negative difference, and squaring
      // it below would make the tip visible again.
      float overlap = std::max(0.0f, std::min(r.max.x, w.max.x) - std::max(r.min.x, w.min.x));
      // A rectangle without width counts as hidden rather than dividing by zero.
      float share = r.size().x > 0 ? overlap / r.size().x : 0;
      // Squaring makes a tip fade sooner as it leaves: a 680 wide tip with 340 units inside has a
      // share of 0.5 and an alpha of 0.25.
      g->alpha = share * share;
    }
  }
};

void AddHeader(LobbyRefs& r) {
  Transform* home = r.home;
  GameObject* bar = UiRect("Header", home, {0.5f, 1}, {0, -70}, {1920, 140});
  bar->AddComponent<ui::Image>()->color = Hex(0x0F1A24, 0.9f);
  // From here the bar spans its parent: with the anchors on both sides, sizeDelta.x is added to
  // the parent's width, so it must drop from 1920 to 0 while the height stays 140.
  bar->GetComponent<ui::RectTransform>()->anchorMin = {0, 1};
  bar->GetComponent<ui::RectTransform>()->anchorMax = {1, 1};
  bar->GetComponent<ui::RectTransform>()->sizeDelta = {0, 140};

  // Level badge and bar, top left.
  ui::Image* badge = UiImage("LevelBadge", home, {0, 1}, {100, -70}, {112, 112}, Hex(0x3A7BD5), 56);
  UiLabel("LevelCaption", &badge->transform(), {0.5f, 0}, {0, 14}, {112, 34}, "LEVEL", 32, kText);
  r.cash->lvlText = UiLabel("LevelText", &badge->transform(), {0.5f, 0.5f}, {0, 8}, {112, 70}, "1", 52);
  UiImage("ExpBack", home, {0, 1}, {420, -70}, {480, 40}, Hex(0x0A121A), 20);
  // Same place and size as ExpBack and created later, so it is drawn over it; the caption follows
  // and lies over both. It starts empty, and CashAndExp gets the pointer to fill it.
  ui::Image* fill = UiImage("ExpBar", home, {0, 1}, {420, -70}, {480, 40}, Hex(0x5AD15A), 20);
  fill->fillMethod = ui::Image::Fill::Horizontal;
  fill->fillAmount = 0;
  r.cash->EXPBar = fill;
  UiLabel("ExpCaption", home, {0, 1}, {420, -70}, {480, 40}, "EXP", 32, kText);

  // Cash, top right, beside the settings button.
  ui::Image* cashBack = UiImage("CashBack", home, {1, 1}, {-440, -70}, {360, 96}, Hex(0x0A121A, 0.95f), 48);
  UiImage("CoinIcon", &cashBack->transform(), {0, 0.5f}, {52, 0}, {64, 64}, Hex(0xFFC83A), 32);
  UiLabel("CoinMark", &cashBack->transform(), {0, 0.5f}, {52, 0}, {64, 64}, "$", 40, Hex(0x8A5A00));
  r.cash->cashAmount = UiLabel("CashText", &cashBack->transform(), {0.5f, 0.5f}, {30, 0}, {260, 90}, "500", 52, kGold);

  ui::Button* settings = UiButton("SettingsButton", home, {1, 1}, {-110, -70}, {150, 100}, "MENU", Hex(0x2E4057), 34);
  MainMenu* menu = r.menu;
  // Settings has its own open call because its panel stays active and is shown through its group,
  // unlike the panels hidden with SetActive.
  settings->AddListener([menu] { menu->OpenSettings(); });
}

struct Tip {
  const char* title;
  const char* text;
  unsigned color;
};

void AddCarousel(LobbyRefs& r) {
  MainMenu* menu = r.menu;
  GameObject* window = UiRect("Carousel", r.home, {0, 0.5f}, {480, 70}, {700, 440});
  UiImage("Frame", &window->transform, {0.5f, 0.5f}, {0, 0}, {720, 460}, Hex(0x0F1A24, 0.8f), 30);
  // 350 is half the window's 700, so the strip at rest covers the window exactly.
  GameObject* strip = UiRect("CarouselStrip", &window->transform, {0, 0.5f}, {350, 0}, {700, 440});
  auto* stripRect = strip->GetComponent<ui::RectTransform>();
  auto* bar = strip->AddComponent<ui::HorizontalSelector>();
  bar->wraps = true;
  auto* win = window->AddComponent<CarouselWindow>();
  win->window = window->GetComponent<ui::RectTransform>();
  const Tip tips[] = {
      {"Hold the line", "Monsters walk the road to your tower.\nPlace turrets beside it to stop them.", 0x2E6B3F},
      {"Grow stronger", "Battles pay cash and experience.\nSpend cash on turrets and upgrades.", 0x6A2E8A},
      {"Boss levels", "Every third level ends with a boss.\nBring your best turrets.", 0x8A3A2E},
      {"New lands", "Higher player levels unlock the\nsnowlands and the dunes.", 0x2E5A8A},
  };
  int i = 0;
  for (const Tip& t : tips) {
    // Tips stand 700 apart, one window width: centres at 350, 1050, 1750 and 2450. Moving the
    // strip 700 to the left puts the next tip exactly in the window.
    GameObject* item =
        UiRect("Tip" + std::to_string(i), &strip->transform, {0, 0.5f}, {350 + 700.0f * i, 0}, {680, 420});
    // Start alphas match what LateUpdate works out for a strip at rest, so no neighbour flashes up
    // before the first update.
    win->items.push_back(UiGroup(item, i == 0 ? 1.0f : 0.0f, false));
    UiImage("Back", &item->transform, {0.5f, 0.5f}, {0, 0}, {680, 420}, Hex(t.color), 26);
    UiLabel("Title", &item->transform, {0.5f, 1}, {0, -80}, {640, 80}, t.title, 56, kGold);
    UiLabel("Text", &item->transform, {0.5f, 0.5f}, {0, -40}, {640, 200}, t.text, 34, kText);
    // Added in the order of the strip, so item index and tip position agree.
    bar->AddItem(t.title);
    ++i;
  }
  bar->Setup();
  menu->infoBar = bar;
  menu->selectorSlider = stripRect;
  ui::Button* next =
      UiButton("CarouselNext", &window->transform, {1, 0.5f}, {0, 0}, {84, 120}, ">", Hex(0x16222E, 0.9f), 56);
  ui::Button* back =
      UiButton("CarouselBack", &window->transform, {0, 0.5f}, {0, 0}, {84, 120}, "<", Hex(0x16222E, 0.9f), 56);
  // The arrows go through the menu, which holds both the selector and the strip and can keep them
  // together.
  next->AddListener([menu] { menu->SelectorMoveRight(); });
  back->AddListener([menu] { menu->SelectorMoveLeft(); });
  menu->nextButton = next;
}

// The big buttons: play, and a row of screens along the bottom.
void AddButtons(LobbyRefs& r, GameObject* shop, GameObject* equipment, GameObject* workshop, GameObject* book,
                GameObject* reward) {
  MainMenu* menu = r.menu;
  ModeDetails* modes = r.modes;
  ui::Button* play = UiButton("PlayButton", r.home, {1, 0.5f}, {-420, 70}, {620, 300}, "PLAY", Hex(0x3A9A4A), 120);
  play->AddListener([modes] { modes->LoadSelectionScreen(); });
  menu->upperButton = play->gameObject->GetComponent<ui::Image>();

  struct Entry {
    const char* name;
    const char* text;
    unsigned color;
    GameObject* panel;
  };
  const Entry entries[] = {
      {"ShopButton", "SHOP", 0xC77D1E, shop},
      {"EquipmentButton", "EQUIPMENT", 0x2E6FA8, equipment},
      {"WorkshopButton", "WORKSHOP", 0x6B5A8A, workshop},
      {"MonsterBookButton", "MONSTERS", 0x8A3A4A, book},
      {"DailyRewardButton", "DAILY", 0x2E8A7A, reward},
  };
  const float width = 320, gap = 28;
  // Centre of the first button: the row is 5 * 320 + 4 * 28 = 1712 wide, so left is -856 + 160 =
  // -696, and steps of 348 end at 696, symmetric about the middle.
  const float left = -(5 * width + 4 * gap) / 2 + width / 2;
  for (int i = 0; i < 5; ++i) {
    const Entry& e = entries[i];
    ui::Button* b =
        UiButton(e.name, r.home, {0.5f, 0}, {left + i * (width + gap), 120}, {width, 160}, e.text, Hex(e.color), 46);
    // Copied out because the entries array is gone by the time a click runs the listener.
    GameObject* panel = e.panel;
    b->AddListener([menu, panel] {
      // The book opens with its own animation.
      if (panel == menu->monsterContent) menu->OpenMonsterBook();
      else menu->OpenPanel(panel);
    });
    if (i == 0) menu->lowerButton = b->gameObject->GetComponent<ui::Image>();
  }
}

}  // namespace

// Makes the shell that the Build functions fill. BuildMonsterBook relies on the title and close
// button being the first two children, on the group and on the close button's name, so change them
// together.
GameObject* LobbyPanel(LobbyRefs& refs, const std::string& name, const std::string& title) {
  GameObject* panel = UiRect(name, refs.canvas, {0.5f, 0.5f}, {0, -20}, {1560, 900});
  UiGroup(panel, 1, true);
  panel->AddComponent<ui::Image>()->color = kPanel;
  panel->GetComponent<ui::Image>()->cornerRadius = 36;
  UiLabel("Title", &panel->transform, {0.5f, 1}, {0, -60}, {1200, 90}, title, 64, kGold);
  MainMenu* menu = refs.menu;
  ui::Button* close =
      UiButton(name + "CloseButton", &panel->transform, {1, 1}, {-80, -60}, {110, 90}, "X", Hex(0x8A3A2E), 48);
  // Decided at click time: settingsMenu is set only after its panel has been made here, so it
  // could not be tested while building. With the settings open, their X takes CloseSettings;
  // otherwise ClosePanel runs.
  close->AddListener([menu, panel] {
    if (menu->menuOpen && menu->settingsMenu && menu->settingsMenu->gameObject == panel) menu->CloseSettings();
    else menu->ClosePanel(panel);
  });
  panel->SetActive(false);
  return panel;
}

// Builds in dependency order: the components come first, then the home screen, the panels, the
// buttons that open them, the selection screen, and last the sound player, the tutorial and the
// links that use them. MainMenu, CashAndExp and ModeDetails are joined by plain pointers to each
// other and to the widgets.
void BuildLobbyScene(Scene& s) {
  RegisterCardPictures();
  // The lobby's behaviour first: it is the first root to go when the scene
  // unloads, so it saves while every widget it reads is still there.
  GameObject* menuObj = s.CreateObject("MainMenu");
  auto* menu = menuObj->AddComponent<MainMenu>();

  AddMainCamera(s)->backgroundColor = Hex(0x16222E);
  GameObject* canvas = UiCanvas(s);

  GameObject* cashObj = s.CreateObject("CashAndExp");
  auto* cash = cashObj->AddComponent<CashAndExp>();
  GameObject* modesObj = s.CreateObject("ModeDetails");
  auto* modes = modesObj->AddComponent<ModeDetails>();
  GameObject* tutorialObj = s.CreateObject("Tutorial");
  auto* tutorial = tutorialObj->AddComponent<Tutorial>();

  LobbyRefs refs;
  refs.scene = &s;
  refs.canvas = &canvas->transform;
  refs.menu = menu;
  refs.cash = cash;
  refs.modes = modes;

  // The name is part of a path: the animator in BuildSelectionScreen fades the target Lobby under
  // the canvas.
  GameObject* home = UiRect("Lobby", &canvas->transform, {0.5f, 0.5f}, {0, 0}, {0, 0});
  home->GetComponent<ui::RectTransform>()->Stretch();
  menu->lobby = UiGroup(home, 1, true);
  refs.home = &home->transform;
  AddHeader(refs);
  UiLabel("Title", &home->transform, {0.5f, 1}, {0, -70}, {700, 120}, "GRIDHOLD", 84, kGold);
  AddCarousel(refs);

  // The dimmer behind every panel.
  GameObject* blurObj = UiRect("Blur", &canvas->transform, {0.5f, 0.5f}, {0, 0}, {0, 0});
  blurObj->GetComponent<ui::RectTransform>()->Stretch();
  blurObj->AddComponent<ui::Image>()->color = Hex(0x000000, 0.6f);
  menu->blur = UiGroup(blurObj, 0, false);

  GameObject* shop = LobbyPanel(refs, "ShopPanel", "TURRET SHOP");
  BuildShopScreen(refs, shop);
  GameObject* equipment = LobbyPanel(refs, "EquipmentPanel", "EQUIPMENT");
  BuildEquipmentScreen(refs, equipment);
  GameObject* workshop = LobbyPanel(refs, "WorkshopPanel", "WORKSHOP");
  BuildWorkshop(refs, workshop);
  GameObject* book = LobbyPanel(refs, "MonsterBookPanel", "MONSTER BOOK");
  BuildMonsterBook(refs, book);
  GameObject* reward = LobbyPanel(refs, "DailyRewardPanel", "DAILY REWARD");
  BuildDailyReward(refs, reward);
  GameObject* settings = LobbyPanel(refs, "SettingsPanel", "SETTINGS");
  menu->settingsMenu = settings->GetComponent<ui::UIGroup>();
  BuildSettingsPanel(refs, settings);

  const auto& cards = CardAssets();
  // Must run before BuildSelectionScreen, which reads each card's level requirement for the lock
  // text. The double bound allows for fewer than three card assets.
  for (size_t i = 0; i < 3 && i < cards.size(); ++i) modes->cards[i] = cards[i];
  AddButtons(refs, shop, equipment, workshop, book, reward);
  AddRewardIndicator(refs);
  BuildSelectionScreen(refs);
  // Runs once the panels, the buttons and the selection screen exist, since it gathers them. The
  // selection screen's animator targets Windows/SelectionScreen, a path that holds only from here
  // on.
  GameObject* windows = StackWindows(refs);
  AddShopShortcut(refs, equipment, shop);

  menu->cashAndExp = cash;
  menu->modeDetails = modes;
  menu->tutorialManager = tutorial;
  menu->monsters = MonsterAssets();
  menu->purchasableTurrets = TurretAssets();
  menu->upgradeValue = Balance().upgradeValue;
  menu->upgradeShare = Balance().upgradeShare;
  cash->mainMenu = menu;
  modes->cashAndExp = cash;
  modes->selectionIcon = Sprite{"LevelIcon"};

  // Comes after BuildSettingsPanel, which made the two sliders that the player shares with the
  // menu.
  SFX* sfx = AddSoundPlayer(s, LobbyMusic());
  sfx->musicManager = menu->musicManager;
  sfx->sfxManager = menu->sfxManager;
  AddPopupService(s);
  AddLoader(s);
  tutorial->windowManager = windows;
  WireLobbyTutorial(*tutorial, *canvas);
  // Added after the windows are stacked, since it has to lie over them.
  AddQuitQuestion(refs);
}

}  // namespace gh::content
