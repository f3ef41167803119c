#pragma once
// Looks of engine widgets the scenes use: drawn from plain images.
#include <string>

#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace gh {
class Animator;
}

namespace gh::content {

// A 0-100 slider: track, fill and knob, following its value every frame.
ui::Slider* ValueSlider(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                        float value);
// The panel folds out on the animator's state "On" and back on "Off", in real time.
void FoldOut(GameObject* panel, Animator* animator);

}  // namespace gh::content
