#pragma once
// How the 1920 x 1080 reference canvas meets a screen of any shape: it scales
// by the smaller of the two ratios, so the whole reference area is always on
// screen, and the canvas root grows along the other side to cover the screen.
// Edge-anchored widgets then sit on the screen's edges at every aspect.
#include <glm/glm.hpp>

namespace gh::ui {

struct CanvasScale {
  float scale = 1;    // pixels per canvas unit
  glm::vec2 size{0};  // the whole screen in canvas units (>= the reference size)
};
CanvasScale CanvasScaleFor(glm::ivec2 screenPixels);

// The screen in canvas units for the screen being laid out (the camera's
// screen size, or the one a renderer pass set with CanvasScreen).
glm::vec2 CanvasSize();
float CanvasPixelsPerUnit();

// Lays the UI out for another screen size while it lives (a render of a size
// other than the window's).
class CanvasScreen {
 public:
  explicit CanvasScreen(glm::ivec2 screenPixels);
  ~CanvasScreen();
  CanvasScreen(const CanvasScreen&) = delete;
  CanvasScreen& operator=(const CanvasScreen&) = delete;

 private:
  glm::ivec2 previous_;
  bool hadPrevious_;
};

}  // namespace gh::ui
