/*
 * Gives sliders and folding panels their looks through two small behaviours that run in LateUpdate
 * and follow a widget's state. SliderLook turns the slider's value into a fill amount and a knob
 * position each frame. FoldLook waits for the animator's state serial to change and then starts a
 * scale tween. ValueSlider builds the images and connects them, while FoldOut only attaches the
 * behaviour to an existing panel.
 */
#include "content/WidgetLooks.h"

#include <algorithm>

#include "content/UiKit.h"
#include "platform/animator.h"
#include "platform/tween.h"

namespace gh::content {
namespace {

class SliderLook : public Behaviour {
 public:
  ui::Slider* slider = nullptr;
  ui::Image* fill = nullptr;
  ui::RectTransform* knob = nullptr;
  float width = 0;
  void LateUpdate() override { Show(); }
  void Show() {
    if (!slider) return;
    float span = slider->maxValue - slider->minValue;
    // With a range of 0 to 100, a value of 25 gives 0.25, which puts the knob at x = 100 on a
    // width of 400. An empty range gives 0 instead of dividing by zero.
    float k = span > 0 ? std::clamp((slider->value() - slider->minValue) / span, 0.0f, 1.0f) : 0.0f;
    if (fill) fill->fillAmount = k;
    if (knob) knob->anchoredPosition = {k * width, 0};
  }
};

class FoldLook : public Behaviour {
 public:
  Animator* animator = nullptr;
  int seen = 0;
  void Awake() override {
    // Folded means zero width, not inactive: the object is switched on so that LateUpdate keeps
    // watching the animator.
    transform().localScale = glm::vec3(0, 1, 1);
    gameObject->SetActive(true);
  }
  void LateUpdate() override {
    // The serial, not the state's name, tells that something changed. As seen starts at 0, a
    // serial of 0 starts no tween.
    if (!animator || animator->stateSerial() == seen) return;
    seen = animator->stateSerial();
    bool on = animator->state() == "On";
    auto& tw = Engine::Get().tweens();
    // A fold still under way is dropped first, or two tweens would pull at the same scale.
    tw.Cancel(gameObject);
    tw.Scale(gameObject, glm::vec3(on ? 1.0f : 0.0f, 1, 1), 0.25f).setIgnoreTimeScale(true);
  }
};

}  // namespace

ui::Slider* ValueSlider(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                        float value) {
  GameObject* o = UiRect(name, parent, anchor, pos, size);
  UiImage("Track", &o->transform, {0.5f, 0.5f}, {0, 0}, {size.x, size.y * 0.4f}, Hex(0x0B131B), size.y * 0.2f);
  ui::Image* fill =
      UiImage("Fill", &o->transform, {0.5f, 0.5f}, {0, 0}, {size.x, size.y * 0.4f}, Hex(0x5AB4FF), size.y * 0.2f);
  fill->fillMethod = ui::Image::Fill::Horizontal;
  fill->raycastTarget = false;
  // Anchored at the left edge, since SliderLook measures the knob's x from there.
  GameObject* knobObj = UiRect("Knob", &o->transform, {0, 0.5f}, {0, 0}, {size.y, size.y});
  ui::Image* knob =
      UiImage("Dot", &knobObj->transform, {0.5f, 0.5f}, {0, 0}, {size.y, size.y}, Hex(0xF0F4F8), size.y * 0.5f);
  knob->raycastTarget = false;
  // The whole strip takes the finger, not only the thin track.
  auto* hit = o->AddComponent<ui::Image>();
  // Invisible, and present only to be hit.
  hit->color = glm::vec4(0);
  auto* slider = o->AddComponent<ui::Slider>();
  slider->SetValueWithoutNotify(value);
  auto* look = o->AddComponent<SliderLook>();
  look->slider = slider;
  look->fill = fill;
  look->knob = knobObj->GetComponent<ui::RectTransform>();
  look->width = size.x;
  // Places fill and knob for the starting value before the first LateUpdate.
  look->Show();
  return slider;
}

void FoldOut(GameObject* panel, Animator* animator) { panel->AddComponent<FoldLook>()->animator = animator; }

}  // namespace gh::content
