// The battle's options bar and pause menu.
#include "content/BattleHud.h"

#include "shared/SFX.h"
#include "battle/GameManager.h"
#include "content/UiKit.h"
#include "content/WidgetLooks.h"
#include "data/PlayerSettings.h"
#include "platform/animator.h"
#include "platform/ui/widgets.h"

namespace gh::content {
namespace {

const glm::vec4 kPanel = Hex(0x16222E, 0.95f);
const glm::vec4 kButton = Hex(0x2E4057);

ui::Slider* VolumeSlider(const std::string& name, Transform* parent, glm::vec2 pos, const char* caption, float value) {
  UiLabel(std::string(name) + "Label", parent, {0.5f, 0.5f}, {pos.x, pos.y + 55}, {460, 50}, caption, 38,
          Hex(0xB8C4D0));
  return ValueSlider(name, parent, {0.5f, 0.5f}, pos, {440, 44}, value);
}

}  // namespace

// The toggle fills the 125 units the bar shows while it is in; each button
// below takes a finger's width (>= 122 units: 44 px on a small phone).
constexpr float kBarWidth = 160, kToggleHeight = 124, kButtonSize = 136, kGap = 14;

float OptionsBarSlot(int slot) {
  if (slot < 0) return kToggleHeight / 2 + 1;
  return kToggleHeight + kGap + kButtonSize / 2 + slot * (kButtonSize + kGap);
}

OptionsBar AddOptionsBar(Transform* root) {
  // The options bar: its tab shows at the bottom-left; pulled out it shows
  // the pause, speed and rope buttons under the tab.
  OptionsBar b;
  const float height = OptionsBarSlot(2) + kButtonSize / 2 + kGap;
  GameObject* bar = UiRect("OptionsBar", root, {0, 0}, {95, 125}, {kBarWidth, height});
  b.object = bar;
  b.group = UiGroup(bar, 0, false);
  b.rect = bar->GetComponent<ui::RectTransform>();
  b.rect->pivot = {0.5f, 1};
  UiImage("Back", &bar->transform, {0.5f, 0.5f}, {0, 0}, {kBarWidth, height}, Hex(0x16222E, 0.8f), 40);
  b.toggle = UiButton("OptionsToggle", &bar->transform, {0.5f, 1}, {0, -OptionsBarSlot(-1)},
                      {kBarWidth - 12, kToggleHeight}, "...", kButton, 48);
  b.pause = UiButton("PauseButton", &bar->transform, {0.5f, 1}, {0, -OptionsBarSlot(0)}, {kButtonSize, kButtonSize},
                     "II", kButton, 48);
  b.speed = UiButton("SpeedButton", &bar->transform, {0.5f, 1}, {0, -OptionsBarSlot(1)}, {kButtonSize, kButtonSize},
                     "x1", Hex(0x3A8A4A), 48);
  b.speedLabel = b.speed->gameObject->GetComponentInChildren<ui::Label>();
  return b;
}

void BindOptionsBar(const OptionsBar& b, GameManager* gm) {
  b.toggle->AddListener([gm] { gm->MoveInOut(); });
  b.pause->AddListener([gm] { gm->PauseGame(); });
  b.speed->AddListener([gm] { gm->PlayOrSpeedUpGame(); });
  gm->optionsBar = b.rect;
  gm->optionsBarObj = b.group;
  gm->timeScaleMultiplier = b.speedLabel;
}

void AddPauseMenu(GameObject* canvas, GameManager* gm, SFX* sfx) {
  Transform* root = &canvas->transform;

  // The pause menu over the dimmer, with its options panel folding out beside it.
  GameObject* menu = UiRect("PauseMenu", root, {0.5f, 0.5f}, {0, 0}, {1400, 700});
  ui::UIGroup* menuGroup = UiGroup(menu, 0, false);
  auto* animator = menu->AddComponent<Animator>();
  UiImage("Back", &menu->transform, {0.5f, 0.5f}, {-300, 0}, {560, 660}, kPanel, 40);
  UiLabel("Title", &menu->transform, {0.5f, 0.5f}, {-300, 272}, {520, 90}, "Paused", 72, Hex(0xFFD24A));
  const char* labels[4] = {"Resume", "Options", "Restart", "Lobby"};
  const char* names[4] = {"ResumeButton", "OptionsButton", "MenuRestartButton", "MenuLobbyButton"};
  const GameManager::PauseOption options[4] = {GameManager::kPauseResume, GameManager::kPauseOptions,
                                               GameManager::kPauseRestart, GameManager::kPauseLobby};
  for (int i = 0; i < 4; ++i) {
    // A finger's height each (124 units: 44 px on a small phone).
    ui::Button* b = UiButton(names[i], &menu->transform, {0.5f, 0.5f}, {-300, 150.0f - i * 134.0f}, {420, 124},
                             labels[i], i == 0 ? Hex(0x3A8A4A) : kButton, 44);
    b->AddListener([gm, option = options[i]] { gm->PauseMenuOptions(option); });
  }
  // Folds out to the right of the menu, from its left edge.
  GameObject* panel = UiRect("OptionsPanel", &menu->transform, {0.5f, 0.5f}, {30, 0}, {600, 560});
  panel->GetComponent<ui::RectTransform>()->pivot = {0, 0.5f};
  UiImage("Back", &panel->transform, {0.5f, 0.5f}, {0, 0}, {600, 560}, kPanel, 40);
  ui::Slider* music = VolumeSlider("MusicSlider", &panel->transform, {0, 140}, "Music", PlayerSettings::music);
  ui::Slider* effects = VolumeSlider("EffectsSlider", &panel->transform, {0, -40}, "Effects", PlayerSettings::sfx);
  DamageNumbersToggle(&panel->transform, {0, -190}, {440, 90}, 36);
  FoldOut(panel, animator);

  gm->pauseMenu = menuGroup;
  gm->pauseMenuAnimator = animator;
  // The values go to the shared settings as they change: the sliders die with
  // the scene, and what reads the settings after them must find the new values.
  music->onValueChanged.push_back([](float v) { PlayerSettings::music = v; });
  effects->onValueChanged.push_back([](float v) { PlayerSettings::sfx = v; });
  gm->musicManager = music;
  gm->sfxManager = effects;
  if (sfx) {
    sfx->musicManager = music;
    sfx->sfxManager = effects;
    music->onValueChanged.push_back([sfx](float) { sfx->ChangeMusicVolume(); });
    effects->onValueChanged.push_back([sfx](float) { sfx->ChangeSFXVolume(); });
  }
}

}  // namespace gh::content
