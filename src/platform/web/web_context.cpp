// The WebGL2 context of the page's canvas, and the drawing calls of render.h
// on it (screenshots and the frame-rate figure read the same context).
#include "platform/web/web_context.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <memory>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/render/render.h"
#include "platform/render/renderer_internal.h"
#include "platform/ui/icons.h"
#include "platform/ui/sprites.h"

namespace gh::web {
namespace {
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE g_context = 0;
std::string g_canvas;
// Never destroyed: the page's end frees the context.
std::unique_ptr<render::Renderer>& TheRenderer() {
  static auto* r = new std::unique_ptr<render::Renderer>();
  return *r;
}
render::RenderStats g_lastStats;
}  // namespace

bool CreateContext(const std::string& canvas, std::string* error) {
  if (g_context) return true;
  EmscriptenWebGLContextAttributes attr;
  emscripten_webgl_init_context_attributes(&attr);
  attr.majorVersion = 2;
  attr.minorVersion = 0;
  attr.alpha = false;
  attr.depth = true;
  attr.stencil = false;
  attr.antialias = true;
  attr.premultipliedAlpha = false;
  // Screenshots read the drawing buffer after the frame was shown.
  attr.preserveDrawingBuffer = false;
  attr.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(canvas.c_str(), &attr);
  if (ctx <= 0) {
    if (error) *error = "this browser gives no WebGL2 context";
    return false;
  }
  emscripten_webgl_make_context_current(ctx);
  std::string why;
  if (!render::gl::Load(&why)) {
    if (error) *error = why;
    return false;
  }
  auto r = render::Renderer::Create(true, &why);
  if (!r) {
    if (error) *error = why;
    emscripten_webgl_destroy_context(ctx);
    return false;
  }
  g_context = ctx;
  g_canvas = canvas;
  TheRenderer() = std::move(r);
  return true;
}

render::Renderer* ContextRenderer() {
  if (!g_context) return nullptr;
  emscripten_webgl_make_context_current(g_context);
  return TheRenderer().get();
}

void CanvasSize(int* width, int* height) {
  *width = *height = 0;
  if (g_context) emscripten_webgl_get_drawing_buffer_size(g_context, width, height);
}

}  // namespace gh::web

namespace gh::render {
namespace {
constexpr int kMaxSide = 8192;

bool SizeOk(int width, int height, std::string* error) {
  if (width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide) return true;
  if (error) *error = "image size " + std::to_string(width) + "x" + std::to_string(height) + " is outside 1..8192";
  return false;
}

Renderer* Need(std::string* error) {
  Renderer* r = web::ContextRenderer();
  if (!r && error) *error = "no WebGL2 context yet";
  return r;
}
}  // namespace

bool RenderingAvailable(std::string* error) { return Need(error) != nullptr; }

bool RenderToPixels(int width, int height, std::vector<uint8_t>* rgba, std::string* error) {
  if (!SizeOk(width, height, error)) return false;
  Renderer* r = Need(error);
  if (!r) return false;
  bool ok = r->DrawOffscreen(width, height, error);
  if (ok) r->ReadPixels(width, height, rgba);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  web::g_lastStats = r->stats();
  return ok;
}

bool RenderToPng(int width, int height, const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = "no output file given for the screenshot";
    return false;
  }
  std::vector<uint8_t> rgba;
  if (!RenderToPixels(width, height, &rgba, error)) return false;
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool SaveScreenshot(const std::string& path, std::string* error) {
  int w = 0, h = 0;
  web::CanvasSize(&w, &h);
  if (w < 1 || h < 1) w = 1280, h = 720;
  return RenderToPng(w, h, path, error);
}

bool RenderIcon(const ui::IconSource& source, std::vector<uint8_t>* rgba, std::string* error) {
  Renderer* r = Need(error);
  return r && r->DrawIcon(source, rgba, error);
}

bool RenderIconSprite(const std::string& name, std::string* error) {
  auto source = ui::PendingIcon(name);
  if (!source) {
    if (ui::SpriteSize(name).x > 0) return true;
    if (error) *error = "no icon called '" + name + "'";
    return false;
  }
  std::vector<uint8_t> px;
  if (!RenderIcon(*source, &px, error)) return false;
  return ui::FillIcon(name, source->view.width, source->view.height, std::move(px));
}

double MeasureRenderFps(int width, int height, double seconds, std::string* error) {
  if (!SizeOk(width, height, error)) return -1;
  Renderer* r = Need(error);
  if (!r) return -1;
  using Clock = std::chrono::steady_clock;
  // Reading one pixel back waits for the GPU, as a finish would on the desktop.
  auto wait = [] {
    uint8_t px[4];
    gl::ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  };
  for (int i = 0; i < 3; ++i) {
    if (!r->DrawOffscreen(width, height, error)) {
      gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
      return -1;
    }
    wait();
  }
  int frames = 0;
  auto start = Clock::now();
  double elapsed = 0;
  while (frames < 5 || elapsed < seconds) {
    r->DrawOffscreen(width, height, nullptr);
    wait();
    ++frames;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  web::g_lastStats = r->stats();
  return frames / elapsed;
}

RenderStats LastRenderStats() { return web::g_lastStats; }
void NoteFrameStats(const RenderStats& s) { web::g_lastStats = s; }

std::string ContextDescription() {
  if (!Need(nullptr)) return "";
  auto str = [](GLenum e) {
    const GLubyte* s = gl::GetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
  };
  return str(GL_VERSION) + " / " + str(GL_RENDERER);
}

void ShutdownOffscreen() {}
void PreferGles(bool) {}
bool UsingGles() { return true; }

}  // namespace gh::render
