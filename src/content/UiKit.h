#pragma once
// Small builders for the scenes' widgets.
#include <string>

#include <glm/glm.hpp>

#include "content/Hex.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace gh::content {

// A rectangle under parent, anchored at `anchor` (0..1 of the parent), pivot centred.
GameObject* UiRect(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size);
ui::Image* UiImage(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                   glm::vec4 color, float radius = 0);
ui::Label* UiLabel(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                   const std::string& text, float fontSize, glm::vec4 color = glm::vec4(1));
// An image with a centred label and a Button; the label is its child "Text".
ui::Button* UiButton(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                     const std::string& text, glm::vec4 color, float fontSize = 40);
// The "damage numbers" setting as a button that reads "Damage numbers: On" or
// "Off" and flips it; the label follows changes made elsewhere.
ui::Button* DamageNumbersToggle(Transform* parent, glm::vec2 pos, glm::vec2 size, float fontSize);
ui::UIGroup* UiGroup(GameObject* obj, float alpha = 1, bool interactable = true);
// The scene's canvas: tagged "Canvas", stretched over the screen.
GameObject* UiCanvas(Scene& scene);

}  // namespace gh::content
