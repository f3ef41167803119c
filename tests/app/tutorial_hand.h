#pragma once
// What every guided step must show: the hand on screen beside its target, and
// no popup over that target.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/Tutorial.h"
#include "shared/TextPopup.h"
#include "platform/engine.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"

namespace gh::test {

inline ui::Rect Ordered(ui::Rect r) { return {glm::min(r.min, r.max), glm::max(r.min, r.max)}; }

inline bool Overlaps(const ui::Rect& a, const ui::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The popup at its full size, whatever its spring-in scale now.
inline std::optional<ui::Rect> PopupRect() {
  TextPopup* popups = TextPopup::instance.get();
  GameObject* popup = popups ? popups->popup.get() : nullptr;
  if (!popup) return std::nullopt;
  auto* rt = popup->GetComponent<ui::RectTransform>();
  const glm::vec2 c = ui::CanvasSize() * rt->anchorMin + rt->anchoredPosition;
  return ui::Rect{c - rt->sizeDelta * 0.5f, c + rt->sizeDelta * 0.5f};
}

// The controls a finger reaches now whose rectangles the hand's meets,
// besides `target` and what holds it or lies in it; by name.
inline std::string ControlsUnderHand(const ui::Rect& hand, GameObject* target, GameObject* pointer) {
  auto related = [](const GameObject* a, const GameObject* b) {
    for (const Transform* t = &a->transform; t; t = t->parent())
      if (t == &b->transform) return true;
    return false;
  };
  std::string found;
  Engine::Get().ForEachObject([&](GameObject& o) {
    if (o.destroyed() || !o.activeInHierarchy()) return;
    auto* b = o.GetComponent<ui::Button>();
    auto* s = o.GetComponent<ui::Slider>();
    if (!((b && !b->passesTouches) || (s && s->drawn)) || !ui::IsInteractable(o)) return;
    if (related(&o, target) || related(target, &o) || related(&o, pointer)) return;
    auto* rt = o.GetComponent<ui::RectTransform>();
    if (!rt) return;
    const ui::Rect r = Ordered(rt->WorldRect());
    if (!Overlaps(hand, r)) return;
    GameObject* hit = ui::EventSystem::ControlAt(ui::EventSystem::CanvasToScreen(r.center()));
    for (Transform* t = hit ? &hit->transform : nullptr; t; t = t->parent())
      if (t == &o.transform) {
        found += (found.empty() ? "" : ", ") + o.name;
        return;
      }
  });
  return found;
}

// The checks for the step shown now; `where` names it in failures.
inline void ExpectHandOnTarget(Tutorial& tutorial, const std::string& where) {
  GameObject* target = tutorial.pointerTarget();
  ASSERT_NE(target, nullptr) << where << ": no hand";
  ASSERT_TRUE(tutorial.pointer && tutorial.pointer->activeInHierarchy()) << where;
  const glm::vec2 canvas = ui::CanvasSize();
  const ui::Rect hand = Ordered(tutorial.pointer->GetComponent<ui::RectTransform>()->WorldRect());
  const ui::Rect to = Ordered(target->GetComponent<ui::RectTransform>()->WorldRect());
  EXPECT_GE(hand.min.x, 0) << where;
  EXPECT_GE(hand.min.y, 0) << where;
  EXPECT_LE(hand.max.x, canvas.x) << where;
  EXPECT_LE(hand.max.y, canvas.y) << where;
  // Beside it or above or below it, touching or nearly, never over it.
  const float gapX = std::max(hand.min.x - to.max.x, to.min.x - hand.max.x);
  const float gapY = std::max(hand.min.y - to.max.y, to.min.y - hand.max.y);
  const bool beside = gapX >= 0 && gapY < 0, across = gapY >= 0 && gapX < 0;
  EXPECT_TRUE(beside || across) << where << ": the hand covers " << target->name << " or is off its sides";
  EXPECT_LE(std::max(gapX, gapY), 24.0f) << where << ": the hand is far from " << target->name;
  EXPECT_EQ(ControlsUnderHand(hand, target, tutorial.pointer.get()), "")
      << where << ": the hand pointing at " << target->name << " covers them";
  if (auto popup = PopupRect()) {
    EXPECT_FALSE(Overlaps(*popup, to)) << where << ": the popup covers " << target->name;
  }
}

}  // namespace gh::test
