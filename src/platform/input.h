#pragma once
// Per-frame touch input. Hosts report finger events as they come; at the start
// of each frame the engine turns them into the frame's touch list.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace gh {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0};       // screen pixels, origin top-left
  glm::vec2 deltaPosition{0};  // movement since the last frame
};

class Input {
 public:
  // The frame's touches, in the order their fingers went down.
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  // "Horizontal" and "Vertical", -1..1.
  static float GetAxis(std::string_view name);
  // The platform's back button went down this frame.
  static bool backPressed();
  // Whether the finger's position lies on a UI control that takes touches.
  static bool IsPointerOverUI(int fingerId);
  // Mouse wheel notches this frame (positive: away from the player, zoom in)
  // and where the pointer stood. The wheel is no finger: it never makes a touch.
  static float wheelSteps();
  static glm::vec2 wheelPosition();

  // Host side.
  static void FingerDown(int fingerId, glm::vec2 position);
  static void FingerMove(int fingerId, glm::vec2 position);
  static void FingerUp(int fingerId, glm::vec2 position);
  static void FingerCancel(int fingerId);
  static void SetAxis(std::string_view name, float value);
  static void PressBack();
  static void Wheel(float steps, glm::vec2 position);
  // A two-finger pinch about `center`: the fingers' distance grows by `factor`
  // over the next frames (factor > 1 spreads them, zooming in).
  static void Pinch(float factor, glm::vec2 center);
  // Builds this frame's touch list; the engine calls it before behaviours run.
  static void BeginFrame();
  static void Reset();
  // Fingers down now (host view), for scripts that wait for a gesture to finish.
  static bool idle();
};

}  // namespace gh
