#pragma once
#include "platform/object.h"

namespace gh::content {

// The tutorial's pointing hand under `canvas`, hidden until a step shows it.
// At scale 1 it points left, at the control to its left; the steps mirror it.
GameObject* TutorialPointer(Transform* canvas);
// The lobby tutorial's dimming overlay, stretched over the canvas, hidden.
GameObject* TutorialOverlay(Transform* canvas);

}  // namespace gh::content
