// The WebGL2 context of the page's canvas, and the page's side of render.h's
// calls (the rest are in render/render_calls.cpp; screenshots and the
// frame-rate figure read the same context).
#include "platform/web/web_context.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <memory>

#include "platform/log.h"
#include "platform/render/render.h"
#include "platform/render/renderer_internal.h"

namespace gh::web {
namespace {
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE g_context = 0;
std::string g_canvas;
bool g_lost = false;
// Never destroyed: the page's end frees the context.
std::unique_ptr<render::Renderer>& TheRenderer() {
  static auto* r = new std::unique_ptr<render::Renderer>();
  return *r;
}

// A restored context starts with no extension enabled.
// JavaScript: the formatter leaves it as written.
// clang-format off
EM_JS(void, GhEnableExtensions, (int handle), {
  var c = GL.contexts[handle];
  if (!c) return;
  c.initExtensionsDone = false;
  GL.initExtensions(c);
});
// clang-format on

// A phone takes the context back under memory pressure or when its GPU
// resets. Everything the renderer made went with it; the calls that free it
// do nothing on a lost context, and so raise no error.
EM_BOOL OnContextLost(int, const void*, void*) {
  g_lost = true;
  TheRenderer().reset();
  Log("The graphics context was lost; waiting for the browser to give it back");
  return EM_TRUE;  // prevents the default, which would forbid a restore
}

// Back: every shader, buffer and texture is made anew; the font atlas and
// the pictures drawn from models are made again from what the CPU kept.
EM_BOOL OnContextRestored(int, const void*, void*) {
  emscripten_webgl_make_context_current(g_context);
  GhEnableExtensions(g_context);
  std::string why;
  auto r = render::Renderer::Create(true, &why);
  if (!r) {
    Log("The graphics context came back but drawing could not start: " + why);
    return EM_TRUE;
  }
  TheRenderer() = std::move(r);
  g_lost = false;
  return EM_TRUE;
}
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
  emscripten_set_webglcontextlost_callback(canvas.c_str(), nullptr, EM_FALSE, OnContextLost);
  emscripten_set_webglcontextrestored_callback(canvas.c_str(), nullptr, EM_FALSE, OnContextRestored);
  return true;
}

bool ContextLost() { return g_lost; }

render::Renderer* ContextRenderer() {
  if (!g_context || g_lost) return nullptr;
  emscripten_webgl_make_context_current(g_context);
  return TheRenderer().get();
}

void CanvasSize(int* width, int* height) {
  *width = *height = 0;
  if (g_context) emscripten_webgl_get_drawing_buffer_size(g_context, width, height);
}

}  // namespace gh::web

namespace gh::render {

Renderer* AcquireRenderer(std::string* error) {
  Renderer* r = web::ContextRenderer();
  if (!r && error) *error = "no WebGL2 context yet";
  return r;
}

// WebGL's finish does not wait; reading a pixel back does.
void WaitForGpu() {
  uint8_t px[4];
  gl::ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
}

bool SaveScreenshot(const std::string& path, std::string* error) {
  int w = 0, h = 0;
  web::CanvasSize(&w, &h);
  if (w < 1 || h < 1) w = 1280, h = 720;
  return RenderToPng(w, h, path, error, true);
}

std::string ContextDescription() {
  if (!AcquireRenderer(nullptr)) return "";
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
