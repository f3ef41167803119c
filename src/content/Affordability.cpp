/*
 * Compares the coins with a price each frame and repaints the graphics only when the answer
 * changes, to grey or back to the colours stored by Start.
 */
#include "content/Affordability.h"

#include "battle/GoldManager.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace gh::content {

void GreyWhenUnaffordable::Start() {
  for (ui::Graphic* g : gameObject->GetComponentsInChildren<ui::Graphic>(true)) {
    if (!includeSelf && g->gameObject == gameObject) continue;
    graphics_.push_back(g);
    colors_.push_back(g->color);
  }
}

void GreyWhenUnaffordable::Update() {
  const int cost = price ? price() : -1;
  GoldManager* gold = GoldManager::instance.get();
  const bool grey = cost >= 0 && gold && gold->GoldCount < cost;
  if (grey != greyed_) Apply(grey);
}

void GreyWhenUnaffordable::OnDisable() {
  if (greyed_) Apply(false);
}

void GreyWhenUnaffordable::Apply(bool grey) {
  greyed_ = grey;
  for (size_t i = 0; i < graphics_.size(); ++i) {
    // Worked out from the stored colour, so repeated greying does not drift. White has l = 1 and
    // becomes 0.6 grey, black becomes 0.25; alpha stays.
    const glm::vec4 c = colors_[i];
    // Drained of colour and dimmed, so it reads as "not now" on any background.
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    graphics_[i]->color = grey ? glm::vec4(glm::vec3(0.25f + 0.35f * l), c.a) : c;
  }
}

}  // namespace gh::content
