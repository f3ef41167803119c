#include "content/TutorialPointer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Tutorial.h"
#include "content/UiKit.h"
#include "platform/time.h"
#include "platform/ui/sprites.h"

namespace gh::content {
namespace {

constexpr const char* kHandSprite = "TutorialHand";
constexpr const char* kMirroredHandSprite = "TutorialHandMirrored";
constexpr const char* kDownHandSprite = "TutorialHandDown";
constexpr const char* kUpHandSprite = "TutorialHandUp";
constexpr int kW = 192, kH = 128;

// Signed distance-ish coverage of a pointing hand: a round fist on the right,
// the index finger reaching left, a cuff at the wrist. Drawn, not loaded: the
// game ships no picture files.
float Inside(float x, float y) {
  auto box = [](float px, float py, float x0, float y0, float x1, float y1, float r) {
    const float cx = std::clamp(px, x0 + r, x1 - r), cy = std::clamp(py, y0 + r, y1 - r);
    return r - std::hypot(px - cx, py - cy);
  };
  float d = box(x, y, 8, 44, 120, 76, 16);           // index finger
  d = std::max(d, box(x, y, 86, 30, 160, 110, 26));  // fist
  d = std::max(d, box(x, y, 92, 66, 150, 92, 12));   // curled fingers' edge
  d = std::max(d, box(x, y, 150, 36, 186, 108, 8));  // cuff
  return d;
}

void RegisterHand() {
  if (ui::FindSprite(kHandSprite) && ui::FindSprite(kMirroredHandSprite) && ui::FindSprite(kDownHandSprite) &&
      ui::FindSprite(kUpHandSprite))
    return;
  std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4, 0);
  const glm::vec3 skin(1.0f, 0.86f, 0.66f), shade(0.93f, 0.72f, 0.5f), outline(0.16f, 0.1f, 0.08f),
      cuff(0.2f, 0.55f, 0.95f);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float fx = x + 0.5f, fy = y + 0.5f;
      const float d = Inside(fx, fy);
      if (d < -1) continue;
      glm::vec3 c = fx > 150 ? cuff : (fy > 82 && fx > 86 ? shade : skin);
      // A dark rim five pixels wide reads on every background.
      if (d < 5) c = outline;
      // Knuckle lines across the fist.
      if (fx > 96 && fx < 146 && d > 5 && (std::abs(fy - 78) < 1.5f || std::abs(fy - 96) < 1.5f)) c = outline;
      const float a = std::clamp(d + 1, 0.0f, 1.0f);
      uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
      p[0] = static_cast<uint8_t>(c.r * 255);
      p[1] = static_cast<uint8_t>(c.g * 255);
      p[2] = static_cast<uint8_t>(c.b * 255);
      p[3] = static_cast<uint8_t>(a * 255);
    }
  std::vector<uint8_t> mirrored(px.size());
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      std::copy_n(&px[(static_cast<size_t>(y) * kW + x) * 4], 4,
                  &mirrored[(static_cast<size_t>(y) * kW + (kW - 1 - x)) * 4]);
  // Turned a quarter: the finger down (the wrist on top), and up.
  std::vector<uint8_t> down(px.size()), up(px.size());
  for (int y = 0; y < kW; ++y)
    for (int x = 0; x < kH; ++x) {
      std::copy_n(&px[(static_cast<size_t>(x) * kW + (kW - 1 - y)) * 4], 4,
                  &down[(static_cast<size_t>(y) * kH + x) * 4]);
      std::copy_n(&px[(static_cast<size_t>(x) * kW + y) * 4], 4, &up[(static_cast<size_t>(y) * kH + x) * 4]);
    }
  ui::RegisterSprite(kHandSprite, kW, kH, std::move(px));
  ui::RegisterSprite(kMirroredHandSprite, kW, kH, std::move(mirrored));
  ui::RegisterSprite(kDownHandSprite, kH, kW, std::move(down));
  ui::RegisterSprite(kUpHandSprite, kH, kW, std::move(up));
}

// Nudges the hand toward what it points at and back, in real time so that it
// keeps moving while the battle is paused. Not a tween: a looping tween would
// keep the lobby's "any tween running" guard shut for ever. The guided steps
// say which way the finger points (and size the pointer to it); a pointer
// scaled by a negative x points right: the picture turns, since pictures are
// drawn the right way round whatever the sign of their scale.
class PointerNudge : public Behaviour {
 public:
  ui::Image* hand = nullptr;
  Ref<Tutorial> tutorial;
  void Update() override {
    if (!hand) return;
    const Tutorial::Pointing p = tutorial ? tutorial->pointing() : Tutorial::Pointing::Left;
    const bool mirrored = transform().localScale.x < 0;
    const char* sprite = p == Tutorial::Pointing::Down ? kDownHandSprite
                         : p == Tutorial::Pointing::Up ? kUpHandSprite
                         : mirrored                    ? kMirroredHandSprite
                                                       : kHandSprite;
    hand->sprite = Sprite{sprite};
    hand->transform().localScale.x = mirrored ? -1.0f : 1.0f;
    auto* rect = hand->gameObject->GetComponent<ui::RectTransform>();
    if (auto* own = gameObject->GetComponent<ui::RectTransform>()) rect->sizeDelta = own->sizeDelta;
    const float phase = static_cast<float>(std::fmod(Time::unscaledTime * 2.5, 6.283185307179586));
    const float reach = 18.0f * (0.5f + 0.5f * std::sin(phase));
    // Toward the target: left in the pointer's own frame (which the mirror
    // turns), or down or up the canvas.
    if (p == Tutorial::Pointing::Down) rect->anchoredPosition = {0, -reach};
    else if (p == Tutorial::Pointing::Up) rect->anchoredPosition = {0, reach};
    else rect->anchoredPosition = {-reach, 0};
  }
};

}  // namespace

GameObject* TutorialPointer(Transform* canvas, Tutorial& tutorial) {
  RegisterHand();
  GameObject* pointer = UiRect("TutorialPointer", canvas, {0.5f, 0.5f}, {0, 0}, {kW, kH});
  ui::Image* hand = UiImage("Hand", &pointer->transform, {0.5f, 0.5f}, {0, 0}, {kW, kH}, glm::vec4(1));
  hand->sprite = Sprite{kHandSprite};
  hand->raycastTarget = false;
  auto* nudge = pointer->AddComponent<PointerNudge>();
  nudge->hand = hand;
  nudge->tutorial = &tutorial;
  pointer->SetActive(false);
  return pointer;
}

GameObject* TutorialOverlay(Transform* canvas) {
  GameObject* overlay = UiRect("TutorialPanel", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
  overlay->GetComponent<ui::RectTransform>()->Stretch();
  // Dims the lobby and takes its taps, so only the highlighted button answers.
  overlay->AddComponent<ui::Image>()->color = Hex(0x000000, 0.55f);
  overlay->SetActive(false);
  return overlay;
}

}  // namespace gh::content
