#pragma once
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace gh {
struct Touch;
class GameObject;
}  // namespace gh

namespace gh::ui {

class Button;

// Routes touches to widgets: the topmost control under a finger takes it.
// A button fires when the finger that pressed it lifts over it again.
class EventSystem {
 public:
  // Canvas units a finger needs: a smaller button answers touches this far
  // around its centre where nothing above it does (44 px on a 390 px high phone).
  static constexpr float kMinTouchSize = 124;
  static void Process(const std::vector<Touch>& touches);
  // A control that takes touches lies under this screen point. A button that
  // passes touches (a note) does not count: the touch goes on to what lies
  // beneath it, the scene as well as a control.
  static bool IsOverControl(glm::vec2 screen);
  // The topmost widget object under the point that takes touches, or null. A
  // button that passes touches yields to a control straight beneath it; where
  // no control is hit, the nearest small button within its finger's width.
  static GameObject* ControlAt(glm::vec2 screen);
  // The visible, interactable button (or drawn slider) with this object name
  // that a finger on its centre would reach, and that screen point. Null with
  // the reason in `why` when there is none or something else takes the touch.
  static GameObject* Reachable(std::string_view name, glm::vec2* screen, std::string* why);
  // Presses that button as a finger on its centre would; false (and `why`)
  // when a finger could not reach it.
  static bool PressByName(std::string_view name, std::string* why = nullptr);
  // Screen pixels (origin top-left) to canvas units (origin bottom-left) and back.
  static glm::vec2 ScreenToCanvas(glm::vec2 screen);
  static glm::vec2 CanvasToScreen(glm::vec2 canvas);
  static void Reset();
};

}  // namespace gh::ui
