#pragma once
#include "platform/object.h"

namespace gh {
class Tutorial;
}

namespace gh::content {

// The tutorial's pointing hand under `canvas`, hidden until a step shows it.
// At scale 1 it points left, at the control to its left; the steps mirror it,
// or have it point down or up.
GameObject* TutorialPointer(Transform* canvas, Tutorial& tutorial);
// The lobby tutorial's dimming overlay, stretched over the canvas, hidden.
GameObject* TutorialOverlay(Transform* canvas);

}  // namespace gh::content
