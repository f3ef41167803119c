#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "shared/SFX.h"
#include "shared/SoundIndexes.h"
#include "app/Tutorial.h"
#include "content/TutorialWiring.h"
#include "battle/DifficultyCurve.h"
#include "battle/GameManager.h"
#include "battle/GoldManager.h"
#include "shared/TextPopup.h"
#include "content/BalanceTables.h"
#include "content/BattleHud.h"
#include "content/BattleIcons.h"
#include "content/BattleParts.h"
#include "content/Battlefield.h"
#include "content/Catalog.h"
#include "content/Effects.h"
#include "content/IntroCamera.h"
#include "content/SceneParts.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "content/UiKit.h"
#include "data/ModeDetails.h"
#include "data/PlayerSettings.h"
#include "platform/behaviour.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui/sprites.h"
#include "platform/ui/widgets.h"

namespace gh::content {

Camera* AddMainCamera(Scene& s) {
  GameObject* o = s.CreateObject("Main Camera");
  o->tag = "MainCamera";
  // Looks down at 50 degrees onto the tower at the origin. Size 30 sits inside the hero's
  // zoom range (15-35) and shows a whole first-level field; bigger fields are panned.
  o->transform.localPosition = {0, 90, -75};
  o->transform.SetLocalEulerAngles({50, 0, 0});
  auto* cam = o->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 30;
  o->AddComponent<IntroCamera>()->playSize = cam->orthographicSize;
  return cam;
}

SFX* AddSoundPlayer(Scene& s, const ClipRef& music) {
  GameObject* o = s.CreateObject("SFX");
  auto* musicSource = o->AddComponent<AudioSource>();
  musicSource->clip = music;
  musicSource->loop = true;
  musicSource->playOnAwake = true;
  musicSource->volume = 0;  // silent until the sound player's fade-in
  auto* effects = o->AddComponent<AudioSource>();
  auto* sfx = o->AddComponent<SFX>();
  sfx->musicSource = musicSource;
  sfx->audioSource = effects;
  sfx->singleClips = CueClips();
  sfx->openClips = OpenClips();
  sfx->closeClips = CloseClips();
  sfx->openSound.assign(sfx->openClips.size(), false);
  return sfx;
}

namespace {

struct EndScreen {
  ui::UIGroup* blur;
  ui::UIGroup* group;
  ui::Image* health;
  ui::Label* title;
  ui::Label* healthText;
  GameObject* skulls[3];
  ui::Label* cash;
  ui::Label* exp;
  ui::Label* gunParts;
  ui::Label* tableNames;
  ui::Label* tableDamage;
  ui::Label* tableKills;
  ui::Label* tableSpent;
  GameObject* gunPartIcon;
  GameObject* continueButton;
  ui::Button* lobby;
  ui::Button* restart;
  ui::Button* next;
};

// The dimmer and the level-end screen, hidden until the level ends.
// The end screen's buttons stay a centred row whichever of them the battle's
// end shows (a defeat or the last level hides "Next").
class CentredButtonRow : public Behaviour {
 public:
  std::vector<ui::RectTransform*> buttons;
  float spacing = 300;
  void LateUpdate() override {
    int shown = 0;
    for (ui::RectTransform* b : buttons)
      if (b && b->gameObject->activeSelf()) ++shown;
    float x = -0.5f * spacing * static_cast<float>(shown - 1);
    for (ui::RectTransform* b : buttons)
      if (b && b->gameObject->activeSelf()) {
        b->anchoredPosition.x = x;
        x += spacing;
      }
  }
};

EndScreen AddEndScreen(Transform* root) {
  EndScreen e{};
  GameObject* blurObj = UiRect("Blur", root, {0.5f, 0.5f}, {0, 0}, {0, 0});
  blurObj->GetComponent<ui::RectTransform>()->Stretch();
  blurObj->AddComponent<ui::Image>()->color = Hex(0x000000, 0.55f);
  e.blur = UiGroup(blurObj, 0, false);

  // Centred on the canvas, which is centred on every screen; 1000 tall fits the
  // 1080 reference with room for the table.
  GameObject* panel = UiRect("EndScreen", root, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
  e.group = UiGroup(panel, 0, false);
  panel->AddComponent<AudioSource>()->clip = CueClips()[MOVE_AROUND];
  // Opaque: nothing of the battle's menus may show through the result.
  UiImage("Back", &panel->transform, {0.5f, 0.5f}, {0, 0}, {1000, 1000}, Hex(0x16222E), 40);
  e.title = UiLabel("Title", &panel->transform, {0.5f, 1}, {0, -75}, {900, 110}, "", 90, Hex(0xFFD24A));
  for (int i = 0; i < 3; ++i) {
    ui::Image* skull = UiImage("Skull" + std::to_string(i + 1), &panel->transform, {0.5f, 1},
                               {(i - 1) * 150.0f, -200 + (i == 1 ? -15.0f : 0.0f)}, {110, 110}, Hex(0xFFFFFF));
    skull->sprite = SkullSprite();
    skull->transform().localScale = glm::vec3(0);
    skull->gameObject->SetActive(false);
    e.skulls[i] = skull->gameObject;
  }
  UiImage("HealthBack", &panel->transform, {0.5f, 0.5f}, {0, 200}, {760, 50}, Hex(0x2E4057), 25);
  e.health = UiImage("HealthFill", &panel->transform, {0.5f, 0.5f}, {0, 200},
                     {760 / GameManager::kHealthFillShare * GameManager::kHealthFillShare, 50}, Hex(0x5AD15A), 25);
  e.health->fillMethod = ui::Image::Fill::Horizontal;
  e.health->fillAmount = 0;
  // The fill shows 0..kHealthFillShare for 0..100 %: stretch it so that share spans the bar.
  e.health->gameObject->GetComponent<ui::RectTransform>()->sizeDelta = {760 / GameManager::kHealthFillShare, 50};
  e.health->gameObject->GetComponent<ui::RectTransform>()->pivot = {0, 0.5f};
  e.health->gameObject->GetComponent<ui::RectTransform>()->anchoredPosition = {-380, 200};
  e.healthText = UiLabel("HealthText", &panel->transform, {0.5f, 0.5f}, {0, 200}, {300, 50}, "100%", 40);
  // Cash and experience either side of the middle; gun parts, from level 50, at the right.
  UiLabel("CashLabel", &panel->transform, {0.5f, 0.5f}, {-180, 130}, {300, 44}, "Cash", 34, Hex(0xB8C4D0));
  e.cash = UiLabel("CashText", &panel->transform, {0.5f, 0.5f}, {-180, 85}, {300, 56}, "0", 50, Hex(0xFFD24A));
  UiLabel("ExpLabel", &panel->transform, {0.5f, 0.5f}, {180, 130}, {300, 44}, "Experience", 34, Hex(0xB8C4D0));
  e.exp = UiLabel("ExpText", &panel->transform, {0.5f, 0.5f}, {180, 85}, {300, 56}, "0", 50, Hex(0x7FD4FF));
  GameObject* parts = UiRect("GunPartIcon", &panel->transform, {0.5f, 0.5f}, {400, 108}, {190, 100});
  UiLabel("Label", &parts->transform, {0.5f, 0.5f}, {0, 22}, {190, 44}, "Gun parts", 30, Hex(0xB8C4D0));
  e.gunParts = UiLabel("GunPartsText", &parts->transform, {0.5f, 0.5f}, {0, -23}, {190, 56}, "0", 50, Hex(0xE0A0FF));
  parts->SetActive(false);
  e.gunPartIcon = parts;
  // Who dealt the damage: names on the left, damage and kills in columns.
  UiImage("TableBack", &panel->transform, {0.5f, 0.5f}, {0, -120}, {860, 330}, Hex(0x22303F), 20);
  e.tableNames = UiLabel("TableNames", &panel->transform, {0.5f, 0.5f}, {-120, -120}, {520, 310}, "", 32);
  e.tableNames->align = ui::Label::Align::Left;
  e.tableDamage =
      UiLabel("TableDamage", &panel->transform, {0.5f, 0.5f}, {200, -120}, {160, 310}, "", 32, Hex(0xFFE9A8));
  e.tableDamage->align = ui::Label::Align::Right;
  e.tableKills = UiLabel("TableKills", &panel->transform, {0.5f, 0.5f}, {350, -120}, {120, 310}, "", 32, Hex(0xFFE9A8));
  e.tableKills->align = ui::Label::Align::Right;
  e.tableSpent = UiLabel("TableSpent", &panel->transform, {0.5f, 0.5f}, {0, -320}, {900, 44}, "", 32, Hex(0xB8C4D0));
  e.lobby = UiButton("LobbyButton", &panel->transform, {0.5f, 0}, {-300, 90}, {260, 100}, "Lobby", Hex(0x2E4057));
  e.restart = UiButton("RestartButton", &panel->transform, {0.5f, 0}, {0, 90}, {260, 100}, "Restart", Hex(0x2E4057));
  e.next = UiButton("ContinueButton", &panel->transform, {0.5f, 0}, {300, 90}, {260, 100}, "Next", Hex(0x3A8A4A));
  e.continueButton = e.next->gameObject;
  auto* row = panel->AddComponent<CentredButtonRow>();
  for (ui::Button* b : {e.lobby, e.restart, e.next})
    row->buttons.push_back(b->gameObject->GetComponent<ui::RectTransform>());
  return e;
}

// A wave not yet announced: a grey disc with a question mark drawn in pixels.
Sprite UnknownWaveSprite() {
  static const bool registered = [] {
    const int n = 32;
    // Rows of the mark, top to bottom, on a 7 x 9 grid.
    static const char* kMark[9] = {"..###..", ".#...#.", ".....#.", "....#..", "...#...",
                                   "...#...", ".......", "...#...", "......."};
    std::vector<uint8_t> px(n * n * 4, 0);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float dx = x - n / 2 + 0.5f, dy = y - n / 2 + 0.5f;
        if (dx * dx + dy * dy > (n / 2.0f) * (n / 2.0f)) continue;
        int gx = (x - 5) / 3, gy = (y - 3) / 3;
        bool mark = gx >= 0 && gx < 7 && gy >= 0 && gy < 9 && kMark[gy][gx] == '#';
        uint8_t v = mark ? 235 : 90;
        uint8_t* p = &px[(y * n + x) * 4];
        p[0] = v;
        p[1] = static_cast<uint8_t>(v + (mark ? 0 : 12));
        p[2] = static_cast<uint8_t>(v + (mark ? 0 : 28));
        p[3] = 255;
      }
    return ui::RegisterSprite("WaveUnknown", n, n, std::move(px));
  }();
  (void)registered;
  return Sprite{"WaveUnknown"};
}

}  // namespace

// The popup panel: springs from scale 0; a tap renames it "close".
Prefab PopupPanelTemplate() {
  return [](Transform* parent) {
    GameObject* panel = UiRect("Popup", parent, {0.5f, 0.5f}, {0, -260}, {1100, 200});
    panel->transform.localScale = glm::vec3(0);
    UiGroup(panel);
    auto* bg = panel->AddComponent<ui::Image>();
    bg->color = Hex(0x16222E);  // opaque: text behind it must not read through its own
    bg->cornerRadius = 30;
    UiLabel("Text", &panel->transform, {0.5f, 0.5f}, {0, 0}, {1040, 180}, "", 40)->wrapWidth = 1040;
    auto* tap = panel->AddComponent<ui::Button>();
    // A tap closes it and still reaches a control it lies over.
    tap->passesTouches = true;
    tap->AddListener([panel] { panel->name = "close"; });
    return panel;
  };
}

GameObject* AddPopupService(Scene& s) {
  GameObject* o = s.CreateObject("TextPopup");
  auto* p = o->AddComponent<TextPopup>();
  p->popupTextObject = PopupPanelTemplate();
  return o;
}

void BuildBattleScene(Scene& s) {
  // Before anything reads the difficulty: the field, the coins, the waves.
  if (TutorialDispatch::tutorialOn) ModeDetails::BeginGuidedBattle();
  Camera* camera = AddMainCamera(s);
  GameObject* canvas = UiCanvas(s);
  Transform* root = &canvas->transform;

  // HUD blocks, faded in by the driver.
  GameObject* coins = UiRect("Coins", root, {0, 1}, {190, -70}, {320, 90});
  ui::UIGroup* coinObj = UiGroup(coins, 0, false);
  UiImage("Back", &coins->transform, {0.5f, 0.5f}, {0, 0}, {320, 90}, Hex(0x16222E, 0.8f), 40);
  UiImage("CoinIcon", &coins->transform, {0, 0.5f}, {55, 0}, {56, 56}, Hex(0xFFC83A), 28);
  ui::Label* goldText =
      UiLabel("GoldText", &coins->transform, {0.5f, 0.5f}, {30, 0}, {230, 80}, "0", 48, Hex(0xFFD24A));

  GameObject* pauseBlock = UiRect("PauseBlock", root, {1, 1}, {-80, -70}, {110, 110});
  ui::UIGroup* pauseObj = UiGroup(pauseBlock, 0, false);
  ui::Button* pauseButton = UiButton("PauseMenuButton", &pauseBlock->transform, {0.5f, 0.5f}, {0, 0}, {100, 100}, "II",
                                     Hex(0x16222E, 0.85f), 44);

  GameObject* options = UiRect("OptionsBlock", root, {1, 0}, {-90, 125}, {140, 500});
  ui::UIGroup* optionObj = UiGroup(options, 0, false);

  GameObject* stages = UiRect("Stages", root, {0.5f, 1}, {0, 200}, {1200, 180});
  auto* stagesRect = stages->GetComponent<ui::RectTransform>();
  stagesRect->pivot = {0.5f, 1};
  auto* mainBarObj = UiRect("MainBar", &stages->transform, {0.5f, 1}, {0, -50}, {1000, 14});
  auto* mainBar = mainBarObj->AddComponent<ui::ProgressBar>();
  std::vector<GameObject*> icons;
  std::vector<ui::Image*> pictures;
  for (int j = 0; j < 5; ++j) {
    GameObject* icon = UiRect("WaveIcon" + std::to_string(j), &stages->transform, {0.5f, 1}, {0, -50}, {96, 96});
    ui::Image* frame = UiImage("Frame", &icon->transform, {0.5f, 0.5f}, {0, 0}, {96, 96}, Hex(0x16222E, 0.9f), 48);
    // A dark pill behind the wave number, so it reads on snow and sand as on grass.
    // (Under the frame: the icon's own children keep their order.)
    UiImage("NumberBack", &frame->transform(), {0.5f, 0.5f}, {0, -88}, {52, 34}, Hex(0x16222E, 0.85f), 17)
        ->raycastTarget = false;
    GameObject* barObj = UiRect("Bar", &icon->transform, {0.5f, 0}, {0, -14}, {90, 12});
    auto* bar = barObj->AddComponent<ui::ProgressBar>();
    bar->fillColor = Hex(0xE04A3A);
    UiImage("Ring", &icon->transform, {0.5f, 0.5f}, {0, 0}, {84, 84}, Hex(0x2E4057, 1), 42);
    UiLabel("Number", &icon->transform, {0.5f, 0}, {0, -44}, {90, 40}, std::to_string(j + 1), 32);
    ui::Image* picture = UiImage("Monster", &icon->transform, {0.5f, 0.5f}, {0, 0}, {70, 70}, Hex(0xFFFFFF), 35);
    picture->sprite = UnknownWaveSprite();
    icons.push_back(icon);
    pictures.push_back(picture);
  }

  // The banner names the new kind and shows its picture; the driver fills both in.
  GameObject* banner = UiRect("MonsterDiscovered", root, {0.5f, 0.5f}, {0, 250}, {820, 170});
  UiImage("Back", &banner->transform, {0.5f, 0.5f}, {0, 0}, {820, 170}, Hex(0x6A2E8A, 0.95f), 30);
  UiImage("PictureFrame", &banner->transform, {0, 0.5f}, {95, 0}, {136, 136}, Hex(0x16222E), 68);
  UiImage("Picture", &banner->transform, {0, 0.5f}, {95, 0}, {120, 120}, Hex(0xFFFFFF), 60);
  UiLabel("Text", &banner->transform, {0.5f, 0.5f}, {75, 32}, {640, 60}, "New monster discovered!", 44);
  UiLabel("Name", &banner->transform, {0.5f, 0.5f}, {75, -36}, {640, 60}, "", 48, Hex(0xFFD24A));
  for (const char* part : {"Back", "PictureFrame", "Picture"})
    banner->transform.Find(part)->gameObject->GetComponent<ui::Image>()->raycastTarget = false;
  banner->SetActive(false);

  OptionsBar optionsBar = AddOptionsBar(root);
  EndScreen end = AddEndScreen(root);

  GameObject* goldObj = s.CreateObject("GoldManager");
  auto* gold = goldObj->AddComponent<GoldManager>();
  gold->goldCountText = goldText;
  // Starting coins by difficulty and card, from the balance tables: the start
  // is what makes a harder difficulty's first wave a test.
  // The first main level's single road wants less than two roads do.
  const int d = std::clamp(ModeDetails::difficultySelected, 0, 2);
  const auto& start = content::Balance().startingCoins[d];
  const float f = DifficultyCurve::At(content::Balance().startingCoinsCurve, d, ModeDetails::mainLevel);
  for (int c = 0; c < 3; ++c) gold->startGoldCount[c] = static_cast<int>(std::lround(start[c] * f));
  DifficultyCurve::monsterHealth = content::Balance().monsterHealth;
  DifficultyCurve::monsterDamage = content::Balance().monsterDamage;
  DifficultyCurve::rewardCash = content::Balance().rewardCash;
  DifficultyCurve::lastWaveHealth = content::Balance().lastWaveHealth;
  DifficultyCurve::killCoins = content::Balance().killCoins;
  DifficultyCurve::cardKillCoins = content::Balance().cardKillCoins;
  DifficultyCurve::cardHealth = content::Balance().cardHealth;
  DifficultyCurve::cardDamage = content::Balance().cardDamage;
  DifficultyCurve::cardCash = content::Balance().cardCash;

  SFX* sfx = AddSoundPlayer(s, BattleMusic(ModeDetails::currentCardOpen));
  AddPopupService(s);
  AddLoader(s);

  GameObject* tutorialObj = s.CreateObject("Tutorial");
  auto* tutorial = tutorialObj->AddComponent<Tutorial>();

  GameObject* managerObj = s.CreateObject("GameManager");
  managerObj->SetActive(false);
  auto* gm = managerObj->AddComponent<GameManager>();
  BindOptionsBar(optionsBar, gm);
  gm->monsters = MonsterAssets();
  gm->poisonParticle = PoisonEffect();
  gm->freezeParticle = FreezeEffect();
  gm->deathParticle = DeathEffect();
  gm->poisonIcon = Sprite{"PoisonIcon"};
  gm->freezeIcon = Sprite{"FreezeIcon"};
  gm->instantDeathIcon = Sprite{"DeathIcon"};
  gm->waveIcons = icons;
  gm->waveIconPictures = pictures;
  gm->progressBar = mainBar;
  gm->monsterDiscoveredPopup = banner;
  gm->coinObj = coinObj;
  gm->optionObj = optionObj;
  gm->pauseButtonObj = pauseObj;
  gm->stagesObj = stagesRect;
  gm->tutorialManager = tutorial;
  pauseButton->AddListener([gm] { gm->PauseMenuToggle(); });
  gm->iconHandler = pauseButton->gameObject;
  gm->blur = end.blur;
  gm->endScreen = end.group;
  gm->currentHealth = end.health;
  gm->titleText = end.title;
  gm->healthText = end.healthText;
  gm->skull1 = end.skulls[0];
  gm->skull2 = end.skulls[1];
  gm->skull3 = end.skulls[2];
  gm->cashText = end.cash;
  gm->expText = end.exp;
  gm->gunPartsText = end.gunParts;
  gm->tableNames = end.tableNames;
  gm->tableDamage = end.tableDamage;
  gm->tableKills = end.tableKills;
  gm->tableSpent = end.tableSpent;
  gm->gunPartIcon = end.gunPartIcon;
  gm->continueButton = end.continueButton;
  end.lobby->AddListener([gm] { gm->LoadMenu(); });
  end.restart->AddListener([gm] { gm->RestartLevel(); });
  end.next->AddListener([gm] { gm->LoadNextLevel(); });
  tutorial->gameManager = gm;

  BattleRefs parts;
  parts.scene = &s;
  parts.camera = camera;
  parts.canvas = canvas;
  parts.gameManager = gm;
  parts.optionObj = optionObj;
  parts.optionsBar = optionsBar.object;
  AddDefenders(parts);
  AddHero(parts);
  AddBattleFeedback(parts, coins->GetComponent<ui::RectTransform>());
  // Above the turret menus and the HUD, below the end screen's dimmer.
  if (Transform* blur = root->Find("Blur")) {
    int at = blur->GetSiblingIndex();
    if (banner->transform.GetSiblingIndex() < at) --at;  // taken out first, the dimmer moves up one
    banner->transform.SetSiblingIndex(at);
  }
  AddPauseMenu(canvas, gm, sfx);

  BattlefieldRefs refs;
  refs.scene = &s;
  refs.manager = managerObj;
  refs.player = parts.player;
  refs.camera = camera;
  refs.canvas = canvas;
  BuildBattlefield(refs);
  WireBattleTutorial(*tutorial, *canvas);
}

void RegisterScenes(Engine& engine) {
  // What the scenes need ready before their objects are built, one step a frame
  // of an asynchronous load.
  auto sounds = [] {
    // The volumes saved last time, before anything plays or shows them.
    PlayerSettings::Load();
    CueClips();
    OpenClips();
    CloseClips();
  };
  engine.RegisterScene(kLobbyScene, "Lobby", BuildLobbyScene, {[sounds] {
                         sounds();
                         LobbyMusic();
                       }});
  engine.RegisterScene(kBattleScene, "Battle", BuildBattleScene, {[sounds] {
                         sounds();
                         BattleMusic(ModeDetails::currentCardOpen);
                         MonsterAssets();
                       }});
}

}  // namespace gh::content
