#pragma once
// Drawing the engine's scene without a window: PNG screenshots, raw pixels for
// tests, and a frame-rate figure for the benchmark. No SDL or GL types here.
//
// The renderer only reads the scene: every active, visible MeshRenderer seen
// through Camera::main(), then every ui::Canvas on top.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace gh::ui {
struct IconSource;
}

namespace gh::render {

// Where the canvas lands on a screen of `screen` pixels: the 1920 x 1080
// reference scales by the smaller ratio and the canvas root covers the
// screen from its bottom-left corner (origin bottom-left, y up).
struct CanvasMapping {
  float scale = 1;      // pixels per canvas unit
  glm::vec2 offset{0};  // pixels, of canvas point (0, 0)
  glm::vec2 ToScreen(glm::vec2 canvas) const { return offset + canvas * scale; }
  glm::vec2 ToCanvas(glm::vec2 pixels) const { return scale > 0 ? (pixels - offset) / scale : glm::vec2(0); }
};
CanvasMapping CanvasMappingFor(glm::ivec2 screen);

// Whether a GL context can be had here (the window's, or a hidden one made on
// first use). On false, `error` says why.
bool RenderingAvailable(std::string* error = nullptr);

// Renders the current engine state at width x height and returns RGBA pixels,
// top row first. Sizes must be 1..8192.
bool RenderToPixels(int width, int height, std::vector<uint8_t>* rgba, std::string* error = nullptr);
// The same, written as an RGB PNG file through the crash-safe writer; with
// `noReplace` an existing file at `path` is refused.
bool RenderToPng(int width, int height, const std::string& path, std::string* error = nullptr, bool noReplace = false);
// A PNG of what the open window shows, at its drawable size (1280 x 720 with
// no window). Never replaces a file already at `path`.
bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

// Draws a set of meshes alone into RGBA pixels of the source's view size,
// top row first, clear where nothing is.
bool RenderIcon(const ui::IconSource& source, std::vector<uint8_t>* rgba, std::string* error = nullptr);
// Draws an icon sprite (ui::RegisterIconSprite) now rather than when it is
// first shown. True also when it was drawn already.
bool RenderIconSprite(const std::string& name, std::string* error = nullptr);

// Frames per second of rendering the current state at width x height,
// averaged over at least `seconds` of wall time. Negative on failure.
double MeasureRenderFps(int width, int height, double seconds = 1.0, std::string* error = nullptr);

// What the last rendered frame took.
struct RenderStats {
  int meshDrawCalls = 0;  // instanced calls for the 3D pass
  int instances = 0;      // mesh renderers drawn
  int culled = 0;         // mesh renderers skipped as off screen
  int uiDrawCalls = 0;
  int cachedMeshes = 0;  // meshes held on the GPU after the frame
};
RenderStats LastRenderStats();

// "OpenGL 4.5 (Core Profile) Mesa ..." of the context in use, empty if none.
std::string ContextDescription();

// Tries OpenGL ES 3.0 before desktop GL 3.3 for contexts made from now on
// (the phone path, checked on a desktop). Drops the hidden context.
void PreferGles(bool prefer);
// Whether the context in use is OpenGL ES.
bool UsingGles();

// Drops the hidden context used when no window is open (it comes back on
// the next call that needs it).
void ShutdownOffscreen();

}  // namespace gh::render
