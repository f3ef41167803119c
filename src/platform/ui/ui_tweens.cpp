/*
 * Builds tweens for common widget fields by giving the engine's tween service a getter, a setter
 * and an end value. The lambdas capture the component as a raw pointer, so it must outlive its
 * tween. The returned reference lets the caller set further options.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/engine.h"

namespace gh::ui {

Tween& FadeAlpha(UIGroup* group, float to, float time) {
  return Engine::Get().tweens().Custom(
      group->gameObject, [group] { return glm::vec4(group->alpha); },
      [group](const glm::vec4& v) { group->alpha = v.x; }, glm::vec4(to), time);
}

Tween& Size(RectTransform* rect, glm::vec2 to, float time) {
  return Engine::Get().tweens().Custom(
      rect->gameObject, [rect] { return glm::vec4(rect->sizeDelta, 0, 0); },
      [rect](const glm::vec4& v) { rect->sizeDelta = glm::vec2(v); }, glm::vec4(to, 0, 0), time);
}

Tween& MoveAnchored(RectTransform* rect, glm::vec2 to, float time) {
  return Engine::Get().tweens().Custom(
      rect->gameObject, [rect] { return glm::vec4(rect->anchoredPosition, 0, 0); },
      [rect](const glm::vec4& v) { rect->anchoredPosition = glm::vec2(v); }, glm::vec4(to, 0, 0), time);
}

}  // namespace gh::ui
