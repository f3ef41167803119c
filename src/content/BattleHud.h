#pragma once
// The battle's options bar (pause, speed) and pause menu (resume, options with
// the two volume sliders, restart, lobby).

namespace gh {
class GameManager;
class GameObject;
class SFX;
class Transform;
namespace ui {
class Button;
class Label;
class RectTransform;
class UIGroup;
}  // namespace ui
}  // namespace gh

namespace gh::content {

// The bar's slots from its top edge, canvas units: 0 is the toggle, then
// pause, speed and the rope (slot 2 past the toggle).
float OptionsBarSlot(int slot);

struct OptionsBar {
  ui::UIGroup* group = nullptr;
  ui::RectTransform* rect = nullptr;
  ui::Button* toggle = nullptr;
  ui::Button* pause = nullptr;
  ui::Button* speed = nullptr;
  ui::Label* speedLabel = nullptr;
  GameObject* object = nullptr;
};

// Under the dimmer: build it before the end screen.
OptionsBar AddOptionsBar(Transform* canvas);
void BindOptionsBar(const OptionsBar& bar, GameManager* gm);
// Over everything else of the battle's canvas: build it last.
void AddPauseMenu(GameObject* canvas, GameManager* gm, SFX* sfx);

}  // namespace gh::content
