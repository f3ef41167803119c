/*
 * Works out the canvas scale and size for a screen, which is the live CanvasScreen override or
 * else the camera's size.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/ui/widgets.h"

namespace gh::ui {
namespace {
bool g_hasOverride = false;
glm::ivec2 g_override{0};

glm::ivec2 LayoutScreen() { return g_hasOverride ? g_override : Camera::screenSize(); }
}  // namespace

CanvasScale CanvasScaleFor(glm::ivec2 screen) {
  CanvasScale s;
  // Avoids dividing by a zero scale; the scale stays 1.
  if (screen.x <= 0 || screen.y <= 0) {
    s.size = {kReferenceWidth, kReferenceHeight};
    return s;
  }
  // For 960 x 1080 the ratios are 0.5 and 1, so the scale is 0.5 and the canvas 1920 x 2160.
  s.scale = std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
  s.size = glm::vec2(screen) / s.scale;
  return s;
}

glm::vec2 CanvasSize() { return CanvasScaleFor(LayoutScreen()).size; }
float CanvasPixelsPerUnit() { return CanvasScaleFor(LayoutScreen()).scale; }

// Nested overrides must end in reverse order, since each restores what it found.
CanvasScreen::CanvasScreen(glm::ivec2 screen) : previous_(g_override), hadPrevious_(g_hasOverride) {
  g_override = screen;
  g_hasOverride = true;
}

CanvasScreen::~CanvasScreen() {
  g_override = previous_;
  g_hasOverride = hadPrevious_;
}

}  // namespace gh::ui
