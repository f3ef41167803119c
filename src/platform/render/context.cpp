// GL windows and contexts, the hidden one for rendering without a window,
// and the desktop's side of render.h's calls (the rest are in render_calls.cpp).
#include <cstdlib>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render/renderer_internal.h"

namespace gh::render {
namespace {
GlWindow* g_host = nullptr;
// Never destroyed at exit: the GL driver may be gone by then, and the
// process's end frees the context anyway.
GlWindow& g_offscreen = *new GlWindow();
// Picks the profile CreateGlWindow tries first; the other one remains the fallback.
bool g_preferEs = false;

// Makes one attempt with one profile: window, context, entry points, then renderer. A failed step
// undoes the earlier ones and sets *error; *out is written only after the last step succeeds.
bool TryContext(const char* title, int width, int height, uint32_t flags, bool es, GlWindow* out, std::string* error) {
  // SDL reads these attributes when it creates the window and context, so they are set beforehand,
  // starting from defaults so that nothing carries over from an earlier attempt.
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
  // Loading entry points and creating the renderer need this context current.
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

// Makes the hidden context current, creating it when there is none. After ShutdownOffscreen the
// next call builds a new one.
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
  // Tells DestroyGlWindow to give back the video reference InitVideo took above.
  g_offscreen.ownsVideo = true;
  return &g_offscreen;
}
}  // namespace

// On success the caller holds one reference on SDL video, to be matched by one SDL_QuitSubSystem.
// A driver named in SDL_VIDEODRIVER rules out both offscreen attempts.
bool InitVideo(bool preferOffscreen, std::string* error) {
  const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  auto init = [&](const char* driver) {
    const char* previous = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // Copied because setting the hint can free the string that SDL_GetHint returned.
    std::string saved = previous ? previous : "";
    if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Leave the hint as it was so that a later window picks its own driver.
    if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, previous ? saved.c_str() : nullptr);
    return ok;
  };
  // Video already runs with some driver, so this just adds a reference.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (preferOffscreen && !chosen && init("offscreen")) return true;
  if (init(nullptr)) return true;
  // Kept now because a further attempt would overwrite SDL's error text.
  std::string first = SDL_GetError();
  // No display: the offscreen driver still gives a context through EGL.
  if (!chosen && !preferOffscreen && init("offscreen")) {
    Log("No display (" + first + "); running with the offscreen video driver");
    return true;
  }
  if (error) *error = "cannot start SDL video: " + first;
  return false;
}

// With g_preferEs false this tries OpenGL 3.3 core, then OpenGL ES 3.0. If both fail, the caller
// gets the two messages joined by a semicolon.
bool CreateGlWindow(const char* title, int width, int height, uint32_t windowFlags, GlWindow* out, std::string* error) {
  std::string firstError, secondError;
  if (TryContext(title, width, height, windowFlags, g_preferEs, out, &firstError)) return true;
  if (TryContext(title, width, height, windowFlags, !g_preferEs, out, &secondError)) return true;
  if (error) *error = firstError + "; " + secondError;
  return false;
}

// Null or already closed windows are ignored, so repeated calls do no harm. The renderer is
// destroyed while its own context is current, and the context is unbound before it is deleted. The
// GlWindow struct itself is not freed.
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

// The host window wins over the hidden one. The renderer stays owned by its window, and that
// window's context is current on return.
Renderer* AcquireRenderer(std::string* error) {
  if (g_host && g_host->window) {
    SDL_GL_MakeCurrent(g_host->window, g_host->context);
    return g_host->renderer.get();
  }
  GlWindow* w = Offscreen(error);
  return w ? w->renderer.get() : nullptr;
}

void WaitForGpu() { gl::Finish(); }

// ---- public calls of this host ----

bool SaveScreenshot(const std::string& path, std::string* error) {
  // Size used when there is no host window to measure.
  int w = 1280, h = 720;
  if (g_host && g_host->window) SDL_GL_GetDrawableSize(g_host->window, &w, &h);
  return RenderToPng(w, h, path, error, true);
}

std::string ContextDescription() {
  // Describes a context that already exists, host first, and returns an empty string instead of
  // creating one.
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
  // The next offscreen render then makes a context in the new order; a host window keeps the one
  // it has.
  ShutdownOffscreen();
}

bool UsingGles() {
  GlWindow* w = g_host && g_host->window ? g_host : (g_offscreen.window ? &g_offscreen : nullptr);
  // Reports the profile actually obtained, which can be the fallback and not the preferred one.
  return w && w->es;
}

}  // namespace gh::render
