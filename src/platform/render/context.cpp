// GL windows and contexts, the hidden one for rendering without a window,
// and the public calls of render.h.
#include <chrono>
#include <cstdlib>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render/renderer_internal.h"
#include "platform/ui/icons.h"
#include "platform/ui/sprites.h"

namespace gh::render {
namespace {
GlWindow* g_host = nullptr;
// Never destroyed at exit: the GL driver may be gone by then, and the
// process's end frees the context anyway.
GlWindow& g_offscreen = *new GlWindow();
RenderStats g_lastStats;
bool g_preferEs = false;
constexpr int kMaxSide = 8192;

bool SizeOk(int width, int height, std::string* error) {
  if (width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide) return true;
  if (error) *error = "image size " + std::to_string(width) + "x" + std::to_string(height) + " is outside 1..8192";
  return false;
}

bool TryContext(const char* title, int width, int height, uint32_t flags, bool es, GlWindow* out,
                std::string* error) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                        flags | SDL_WINDOW_OPENGL);
  if (!window) {
    *error = std::string("cannot create a window: ") + SDL_GetError();
    return false;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    *error = std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  std::string why;
  std::unique_ptr<Renderer> renderer;
  if (gl::Load(&why)) renderer = Renderer::Create(es, &why);
  if (!renderer) {
    *error = why;
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return false;
  }
  out->window = window;
  out->context = context;
  out->es = es;
  out->renderer = std::move(renderer);
  return true;
}

GlWindow* Offscreen(std::string* error) {
  if (g_offscreen.window) {
    SDL_GL_MakeCurrent(g_offscreen.window, g_offscreen.context);
    return &g_offscreen;
  }
  std::string why;
  if (!InitVideo(true, &why)) {
    if (error) *error = why;
    return nullptr;
  }
  if (!CreateGlWindow("gridhold offscreen", 16, 16, SDL_WINDOW_HIDDEN, &g_offscreen, &why)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error) *error = why;
    return nullptr;
  }
  g_offscreen.ownsVideo = true;
  return &g_offscreen;
}
}  // namespace

bool InitVideo(bool preferOffscreen, std::string* error) {
  const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  auto init = [&](const char* driver) {
    const char* previous = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string saved = previous ? previous : "";
    if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Leave the hint as it was so that a later window picks its own driver.
    if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, previous ? saved.c_str() : nullptr);
    return ok;
  };
  if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (preferOffscreen && !chosen && init("offscreen")) return true;
  if (init(nullptr)) return true;
  std::string first = SDL_GetError();
  // No display: the offscreen driver still gives a context through EGL.
  if (!chosen && !preferOffscreen && init("offscreen")) {
    Log("No display (" + first + "); running with the offscreen video driver");
    return true;
  }
  if (error) *error = "cannot start SDL video: " + first;
  return false;
}

bool CreateGlWindow(const char* title, int width, int height, uint32_t windowFlags, GlWindow* out,
                    std::string* error) {
  std::string firstError, secondError;
  if (TryContext(title, width, height, windowFlags, g_preferEs, out, &firstError)) return true;
  if (TryContext(title, width, height, windowFlags, !g_preferEs, out, &secondError)) return true;
  if (error) *error = firstError + "; " + secondError;
  return false;
}

void DestroyGlWindow(GlWindow* w) {
  if (!w || !w->window) return;
  SDL_GL_MakeCurrent(w->window, w->context);
  w->renderer.reset();
  SDL_GL_MakeCurrent(w->window, nullptr);
  SDL_GL_DeleteContext(w->context);
  SDL_DestroyWindow(w->window);
  w->window = nullptr;
  w->context = nullptr;
  if (w->ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  w->ownsVideo = false;
}

void SetHostWindow(GlWindow* w) {
  // The window's context serves every later render; the hidden one is not needed.
  if (w) ShutdownOffscreen();
  g_host = w;
}

GlWindow* HostWindow() { return g_host; }

Renderer* AcquireRenderer(std::string* error) {
  if (g_host && g_host->window) {
    SDL_GL_MakeCurrent(g_host->window, g_host->context);
    return g_host->renderer.get();
  }
  GlWindow* w = Offscreen(error);
  return w ? w->renderer.get() : nullptr;
}

// ---- public calls ----

bool RenderingAvailable(std::string* error) { return AcquireRenderer(error) != nullptr; }

bool RenderToPixels(int width, int height, std::vector<uint8_t>* rgba, std::string* error) {
  if (!SizeOk(width, height, error)) return false;
  Renderer* r = AcquireRenderer(error);
  if (!r) return false;
  bool ok = r->DrawOffscreen(width, height, error);
  if (ok) r->ReadPixels(width, height, rgba);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  g_lastStats = r->stats();
  return ok;
}

bool RenderToPng(int width, int height, const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = "no output file given for the screenshot";
    return false;
  }
  std::vector<uint8_t> rgba;
  if (!RenderToPixels(width, height, &rgba, error)) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
    rgb[i * 3] = rgba[i * 4];
    rgb[i * 3 + 1] = rgba[i * 4 + 1];
    rgb[i * 3 + 2] = rgba[i * 4 + 2];
  }
  if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool SaveScreenshot(const std::string& path, std::string* error) {
  int w = 1280, h = 720;
  if (g_host && g_host->window) SDL_GL_GetDrawableSize(g_host->window, &w, &h);
  return RenderToPng(w, h, path, error);
}

// Apart so that an instruction profile can count the measured frames alone
// (LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='*MeasuredRenderFrame*').
namespace {
[[gnu::noinline]] void MeasuredRenderFrame(Renderer& r, int width, int height) {
  r.DrawOffscreen(width, height, nullptr);
  gl::Finish();
}
}  // namespace

double MeasureRenderFps(int width, int height, double seconds, std::string* error) {
  if (!SizeOk(width, height, error)) return -1;
  Renderer* r = AcquireRenderer(error);
  if (!r) return -1;
  using Clock = std::chrono::steady_clock;
  // Warm-up: uploads meshes and glyphs, sizes the target.
  for (int i = 0; i < 3; ++i) {
    if (!r->DrawOffscreen(width, height, error)) {
      gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
      return -1;
    }
    gl::Finish();
  }
  int frames = 0;
  auto start = Clock::now();
  double elapsed = 0;
  while (frames < 5 || elapsed < seconds) {
    MeasuredRenderFrame(*r, width, height);
    ++frames;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  g_lastStats = r->stats();
  return frames / elapsed;
}

bool RenderIcon(const ui::IconSource& source, std::vector<uint8_t>* rgba, std::string* error) {
  Renderer* r = AcquireRenderer(error);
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

RenderStats LastRenderStats() { return g_lastStats; }

void NoteFrameStats(const RenderStats& s) { g_lastStats = s; }

std::string ContextDescription() {
  GlWindow* w = g_host && g_host->window ? g_host : (g_offscreen.window ? &g_offscreen : nullptr);
  if (!w) return "";
  SDL_GL_MakeCurrent(w->window, w->context);
  auto str = [](GLenum e) {
    const GLubyte* s = gl::GetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
  };
  return str(GL_VERSION) + " / " + str(GL_RENDERER);
}

void ShutdownOffscreen() { DestroyGlWindow(&g_offscreen); }

void PreferGles(bool prefer) {
  if (prefer == g_preferEs) return;
  g_preferEs = prefer;
  ShutdownOffscreen();
}

bool UsingGles() {
  GlWindow* w = g_host && g_host->window ? g_host : (g_offscreen.window ? &g_offscreen : nullptr);
  return w && w->es;
}

}  // namespace gh::render
