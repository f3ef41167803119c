#pragma once
#include "generation/ProceduralGeneration.h"
#include "platform/behaviour.h"

namespace gh::content {

// While the field grows and the intro plays, the camera pulls back far enough
// to show the whole field; when the battle starts it comes back to its
// playing size, inside the hero's zoom range.
class IntroCamera : public Behaviour {
 public:
  float playSize = 30;
  float margin = 1.1f;
  void Update() override;

 private:
  bool handedOver_ = false;
  Ref<ProceduralGeneration> generator_;
};

}  // namespace gh::content
