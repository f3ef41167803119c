#pragma once
// Greys a choice out while the coins do not cover its price. The choice still
// takes presses, so the game's own refusal (popup and sound) stays.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/behaviour.h"

namespace gh::ui {
class Graphic;
}

namespace gh::content {

class GreyWhenUnaffordable : public Behaviour {
 public:
  // The price now; below 0: nothing to pay (never greyed).
  std::function<int()> price;
  // Whether the object's own picture greys too (off where another behaviour tints it).
  bool includeSelf = true;
  bool greyed() const { return greyed_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Apply(bool grey);
  std::vector<ui::Graphic*> graphics_;
  std::vector<glm::vec4> colors_;
  bool greyed_ = false;
};

}  // namespace gh::content
