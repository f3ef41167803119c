#pragma once
// What every guided step must show: the hand on screen beside its target, and
// no popup over that target.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/Tutorial.h"
#include "shared/TextPopup.h"
#include "platform/ui/canvas_scaler.h"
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
  const float gap = std::max(hand.min.x - to.max.x, to.min.x - hand.max.x);
  EXPECT_LE(gap, 24.0f) << where << ": the hand is far from " << target->name;
  EXPECT_GE(gap, 0.0f) << where << ": the hand covers " << target->name;
  const float dy = std::max({0.0f, hand.min.y - to.max.y, to.min.y - hand.max.y});
  EXPECT_LE(dy, 0.0f) << where << ": the hand is above or below " << target->name;
  if (auto popup = PopupRect()) {
    EXPECT_FALSE(Overlaps(*popup, to)) << where << ": the popup covers " << target->name;
  }
}

}  // namespace gh::test
