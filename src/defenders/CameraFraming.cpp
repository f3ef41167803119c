/*
 * Scales view sizes by screen shape: 20:9 gives 0.8, portrait gives 16/9, and an empty screen
 * gives 1.
 */
#include "defenders/CameraFraming.h"

namespace gh {

float FramingScale(glm::vec2 screen) {
  constexpr float kReferenceAspect = 16.0f / 9.0f;
  if (screen.x <= 0 || screen.y <= 0) return 1.0f;
  const float aspect = screen.x / screen.y;
  return aspect >= 1.0f ? kReferenceAspect / aspect : kReferenceAspect;
}

}  // namespace gh
