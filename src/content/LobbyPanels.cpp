// The settings panel and the screens still to come.
#include <string>

#include "shared/SFX.h"
#include "content/LobbyParts.h"
#include "content/UiKit.h"
#include "data/PlayerSettings.h"
#include "lobby/MainMenu.h"
#include "platform/ui/widgets.h"

namespace gh::content {
namespace {

// Fills the settings panel with two volume sliders and a two-step progress reset, and gives other
// panels a plain message. A slider's first listener redraws it; a second one stores the value in
// PlayerSettings and then tells the sound player, if there is one. The settings panel ends up
// active but invisible and deaf to touches until it is opened.
const glm::vec4 kText = Hex(0xDCDDE1);

// A 0..100 slider: track, fill and handle follow its value.
ui::Slider* VolumeSlider(const std::string& name, Transform* parent, float y, const std::string& caption, float start) {
  UiLabel(name + "Caption", parent, {0.5f, 0.5f}, {-520, y}, {300, 70}, caption, 44, kText)->align =
      ui::Label::Align::Left;
  ui::Image* track = UiImage(name, parent, {0.5f, 0.5f}, {120, y}, {760, 40}, Hex(0x0A121A), 20);
  ui::Image* fill = UiImage("Fill", &track->transform(), {0.5f, 0.5f}, {0, 0}, {760, 40}, Hex(0x3A9A4A), 20);
  fill->fillMethod = ui::Image::Fill::Horizontal;
  fill->raycastTarget = false;
  // Anchored to the track's left edge, so anchoredPosition.x is the distance along its 760 units.
  // Fill and handle take no touches, which leaves them to the track, where the Slider sits.
  ui::Image* handle = UiImage("Handle", &track->transform(), {0, 0.5f}, {0, 0}, {64, 64}, Hex(0xFFFFFF), 32);
  handle->raycastTarget = false;
  ui::Label* value = UiLabel("Value", &track->transform(), {1, 0.5f}, {90, 0}, {120, 60}, "50", 40, kText);
  auto* slider = track->gameObject->AddComponent<ui::Slider>();
  auto* handleRect = handle->gameObject->GetComponent<ui::RectTransform>();
  // At v = 25 the fill is 0.25, the handle stands at 190 and the label reads 25. Adding 0.5 before
  // the cast rounds to the nearest whole number: 49.6 becomes 50.
  slider->onValueChanged.push_back([fill, handleRect, value](float v) {
    fill->fillAmount = v / 100.0f;
    handleRect->anchoredPosition.x = 760.0f * v / 100.0f;
    value->text = std::to_string(static_cast<int>(v + 0.5f));
  });
  // No listener runs here, so the next three lines repeat the redraw by hand; a change to one must
  // be made in both.
  slider->SetValueWithoutNotify(start);
  fill->fillAmount = start / 100.0f;
  handleRect->anchoredPosition.x = 760.0f * start / 100.0f;
  value->text = std::to_string(static_cast<int>(start + 0.5f));
  return slider;
}

}  // namespace

void BuildSettingsPanel(LobbyRefs& refs, GameObject* panel) {
  MainMenu* menu = refs.menu;
  Transform* root = &panel->transform;
  menu->musicManager = VolumeSlider("MusicSlider", root, 180, "Music", PlayerSettings::music);
  menu->sfxManager = VolumeSlider("SfxSlider", root, 40, "Effects", PlayerSettings::sfx);
  // The values go to the shared settings as they change, before anything reads them.
  menu->musicManager->onValueChanged.push_back([](float v) {
    PlayerSettings::music = v;
    // The sound player is added after this panel is built, so it may not exist yet; the stored
    // value is kept either way.
    if (SFX* s = SFX::instance.get()) s->ChangeMusicVolume();
  });
  menu->sfxManager->onValueChanged.push_back([](float v) {
    PlayerSettings::sfx = v;
    if (SFX* s = SFX::instance.get()) s->ChangeSFXVolume();
  });

  DamageNumbersToggle(root, {0, -75}, {560, 90}, 40);

  // Erasing the profile asks once more: one stray tap must not wipe it.
  ui::Button* reset =
      UiButton("ResetProgressButton", root, {0.5f, 0.5f}, {0, -215}, {520, 110}, "RESET PROGRESS", Hex(0x8A3A2E), 42);
  GameObject* confirm = UiRect("ResetConfirm", root, {0.5f, 0.5f}, {0, -200}, {1100, 260});
  UiImage("Back", &confirm->transform, {0.5f, 0.5f}, {0, 0}, {1100, 260}, Hex(0x0A121A), 26);
  UiLabel("Question", &confirm->transform, {0.5f, 1}, {0, -55}, {1000, 80}, "Erase all progress for good?", 44, kText);
  ui::Button* yes = UiButton("ResetConfirmButton", &confirm->transform, {0.5f, 0}, {-220, 70}, {380, 100}, "YES, ERASE",
                             Hex(0xB03A2E), 40);
  ui::Button* no =
      UiButton("ResetCancelButton", &confirm->transform, {0.5f, 0}, {220, 70}, {380, 100}, "CANCEL", Hex(0x2E4057), 40);
  confirm->SetActive(false);
  GameObject* resetObj = reset->gameObject;
  // Question and button take turns in the same spot: they overlap, so each tap has to switch both,
  // leaving exactly one of them active.
  reset->AddListener([confirm, resetObj] {
    confirm->SetActive(true);
    resetObj->SetActive(false);
  });
  no->AddListener([confirm, resetObj] {
    confirm->SetActive(false);
    resetObj->SetActive(true);
  });
  yes->AddListener([menu] { menu->ResetEntireProgress(); });
  // The panel stays up and fades: clear and out of the way until opened.
  panel->SetActive(true);
  auto* group = panel->GetComponent<ui::UIGroup>();
  group->alpha = 0;
  // An active panel at alpha 0 could still catch touches meant for the home screen, so both flags
  // go off with it.
  group->interactable = group->blocksRaycasts = false;
}

void BuildComingPanel(LobbyRefs& refs, GameObject* panel, const std::string& text) {
  (void)refs;
  UiLabel("Soon", &panel->transform, {0.5f, 0.5f}, {0, 0}, {1300, 200}, text, 46, kText);
}

}  // namespace gh::content
