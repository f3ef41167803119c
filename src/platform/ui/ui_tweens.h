#pragma once
#include "platform/tween.h"
#include "platform/ui/widgets.h"

namespace gh::ui {

// Fades a group's alpha.
Tween& FadeAlpha(UIGroup* group, float to, float time);
// Tweens a rectangle's size.
Tween& Size(RectTransform* rect, glm::vec2 to, float time);
// Tweens a rectangle's anchored position.
Tween& MoveAnchored(RectTransform* rect, glm::vec2 to, float time);

}  // namespace gh::ui
