#pragma once
// The retained UI widget model: a canvas of 1920 x 1080 reference units
// (origin bottom-left, y up), scaled to the screen by the smaller ratio and
// grown along the other side (canvas_scaler.h).
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/behaviour.h"
#include "platform/prefab.h"

namespace gh::ui {

constexpr float kReferenceWidth = 1920.0f;
constexpr float kReferenceHeight = 1080.0f;

struct Rect {
  glm::vec2 min{0}, max{0};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Layout of a UI object inside its parent's rectangle.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
  glm::vec2 anchoredPosition{0};
  glm::vec2 sizeDelta{100, 100};
  // Rectangle in canvas units, scale of the transform chain applied about pivots.
  Rect WorldRect() const;
  void Stretch() {
    anchorMin = glm::vec2(0);
    anchorMax = glm::vec2(1);
    sizeDelta = glm::vec2(0);
    anchoredPosition = glm::vec2(0);
  }
};

// Root of a UI tree; tag its object "Canvas".
class Canvas : public Component {
 public:
  int sortOrder = 0;
};

class UIGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

class Graphic : public Component {
 public:
  glm::vec4 color{1, 1, 1, 1};
  bool raycastTarget = true;
  // Alpha including every UIGroup above it.
  float EffectiveAlpha() const;
};

class Image : public Graphic {
 public:
  enum class Fill { None, Horizontal, Vertical, Radial };
  Sprite sprite;
  Fill fillMethod = Fill::None;
  float fillAmount = 1;
  float cornerRadius = 0;  // rounded corners, canvas units
  // Touches count only where the picture's alpha is at least this (0: the
  // whole rectangle takes them).
  float alphaHitThreshold = 0;
  // The rectangle takes the picture's own size in pixels, as canvas units.
  void SetNativeSize();
  // Whether a canvas point on the rectangle hits the picture (see alphaHitThreshold).
  bool HitsPicture(glm::vec2 canvasPoint) const;
};

class Label : public Graphic {
 public:
  enum class Align { Left, Center, Right };
  std::string text;  // rich text: <u>, <color=#RRGGBB>, <size=75%>, <b>
  float fontSize = 36;
  Align align = Align::Center;
  // > 0: lines wrap at this width (canvas units) whatever the rectangle's
  // scale, so text in a panel springing open from nothing is laid out as it
  // will stand from its first frame.
  float wrapWidth = 0;
  // Canvas units added between lines, for a column of values that must line
  // up with rows of controls.
  float lineSpacing = 0;
  Label() { raycastTarget = false; }
};

class Button : public Behaviour {
 public:
  bool interactable = true;
  // A finger on it also reaches the control beneath, so a note lying over a
  // button never eats the tap meant for that button.
  bool passesTouches = false;
  std::vector<std::function<void()>> onClick;
  void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
  void Press();
};

// A bar that grows by itself toward its maximum at `speed` percent per game second.
class ProgressBar : public Behaviour {
 public:
  float current = 0;  // percent
  float speed = 0;
  float maximum = 100;
  glm::vec4 fillColor{0.95f, 0.75f, 0.2f, 1};
  glm::vec4 backColor{0, 0, 0, 0.5f};
  void Update() override;
};

class Slider : public Behaviour {
 public:
  float minValue = 0, maxValue = 100;
  // With `drawn`, the renderer draws the slider itself on its rectangle (a
  // rounded track, the fill up to the value and a round knob) and the whole
  // rectangle takes touches; otherwise content draws it from its own images.
  bool drawn = false;
  glm::vec4 trackColor{0.04f, 0.07f, 0.1f, 1};
  glm::vec4 fillColor{0.23f, 0.6f, 0.29f, 1};
  glm::vec4 knobColor{1, 1, 1, 1};
  float knobSize = 0;  // canvas units; 0: 1.6 times the track's height
  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  std::vector<std::function<void(float)>> onValueChanged;

 private:
  float value_ = 0;
};

bool ParseHtmlColor(const std::string& html, glm::vec4* out);

// Whether a widget can take touches: active, its groups interactable and
// blocking, the button itself interactable.
bool IsInteractable(const GameObject& obj);

}  // namespace gh::ui
