/*
 * Opens an SDL window with a GL context and drives the engine from it, one frame at a time. Open
 * must succeed before frames can run; it registers the window as the host window and this object
 * as the current host, and Close takes both back before destroying the window. A frame passes
 * events to the hooks, steps the engine, updates audio, draws and swaps. Timing starts before the
 * events, so the frame cap at the end can subtract the work already done.
 */
#include "platform/render/window_host.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/audio_device.h"
#include "platform/render/renderer_internal.h"

namespace gh::render {
namespace {
WindowHost* g_current = nullptr;
}

// Both numbers must fill their side of the x completely: in "1280x720" the x is at index 4, the
// first parse must stop there and the second at the end. "1x2x3" fails because the second parse
// stops at the next x. The outputs are written only after all checks pass.
bool ParseWindowSize(std::string_view text, int* width, int* height, std::string* error) {
  auto fail = [&]() {
    if (error) *error = "size '" + std::string(text) + "' is not WIDTHxHEIGHT with sides 1..8192 (e.g. 1280x720)";
    return false;
  };
  size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos || x == 0 || x + 1 >= text.size()) return fail();
  int w = 0, h = 0;
  auto a = std::from_chars(text.data(), text.data() + x, w);
  auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
  if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() || b.ptr != text.data() + text.size())
    return fail();
  // from_chars accepts a minus sign, so "-5x10" gets this far and is refused here. Numbers too big
  // for an int already failed above through ec.
  if (w < 1 || h < 1 || w > 8192 || h > 8192) return fail();
  *width = w;
  *height = h;
  return true;
}

struct WindowHost::Impl {
  GlWindow gw;
  WindowOptions options;
  // True while the swap is believed to wait for the display. Frame clears it when the probe shows
  // otherwise, and the maxFps cap takes over.
  bool vsync = false;
  bool closed = false;
  bool firstFrame = true;
  Uint64 lastCounter = 0;
  int probedFrames = 0;  // frames timed to see whether vsync really waits
  Uint64 probeStart = 0;
  // Ids are not reused after a removal, so an old id cannot remove a newer hook.
  int nextHookId = 1;
  std::vector<std::pair<int, EventHook>> hooks;
};

WindowHost::WindowHost() : impl_(std::make_unique<Impl>()) {}
WindowHost::~WindowHost() { Close(); }

bool WindowHost::isOpen() const { return impl_->gw.window != nullptr; }
WindowHost* WindowHost::Current() { return g_current; }

bool WindowHost::Open(const WindowOptions& options, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  if (isOpen()) return fail("the window is already open");
  if (g_current) return fail("another window is already open");
  if (options.width < 1 || options.height < 1 || options.width > 8192 || options.height > 8192)
    return fail("window size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                " is outside 1..8192");
  // A window a person must see needs a display; without one it would run unseen for ever.
  const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
#ifdef __linux__
  if (!options.hidden && !driverChosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    return fail("no display to show a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
#endif
  // The hidden context may hold the offscreen driver; the window picks its own.
  ShutdownOffscreen();
  std::string why;
  if (!InitVideo(false, &why)) return fail(why);
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!options.hidden && !driverChosen && driver && std::string(driver) == "offscreen") {
    // Undoes InitVideo by hand, since no window exists yet to take over the video subsystem.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("no display to show a window on");
  }
  uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : 0);
  if (!CreateGlWindow(options.title.c_str(), options.width, options.height, flags, &impl_->gw, &why)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  // From here the window carries the video subsystem, which the failure paths above had to quit
  // themselves.
  impl_->gw.ownsVideo = true;
  impl_->options = options;
  // Asking is not enough: vsync counts as active only when SDL accepted the interval.
  impl_->vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  impl_->closed = false;
  impl_->firstFrame = true;
  impl_->probedFrames = 0;
  // The window and this host are published only after everything that can fail, so a failed Open
  // leaves no pointer to a half-made window.
  SetHostWindow(&impl_->gw);
  g_current = this;
  if (options.audio) OpenAudioDevice();
  Camera::SetScreenSize(drawableSize());
  return true;
}

// Does nothing when not open, so the destructor can call it after an explicit Close. The shared
// pointers are cleared before the window they refer to is destroyed. Hooks stay registered for a
// later Open.
void WindowHost::Close() {
  if (!isOpen()) return;
  if (impl_->options.audio) CloseAudioDevice();
  if (HostWindow() == &impl_->gw) SetHostWindow(nullptr);
  if (g_current == this) g_current = nullptr;
  DestroyGlWindow(&impl_->gw);
}

glm::ivec2 WindowHost::windowSize() const {
  int w = 0, h = 0;
  if (isOpen()) SDL_GetWindowSize(impl_->gw.window, &w, &h);
  return {w, h};
}

glm::ivec2 WindowHost::drawableSize() const {
  int w = 0, h = 0;
  if (isOpen()) SDL_GL_GetDrawableSize(impl_->gw.window, &w, &h);
  return {w, h};
}

bool WindowHost::vsyncActive() const { return impl_->vsync; }
bool WindowHost::closeRequested() const { return impl_->closed; }

std::string WindowHost::contextDescription() const {
  if (!isOpen()) return "";
  return ContextDescription();
}

int WindowHost::AddEventHook(EventHook hook) {
  int id = impl_->nextHookId++;
  impl_->hooks.emplace_back(id, std::move(hook));
  return id;
}

void WindowHost::RemoveEventHook(int id) {
  auto& h = impl_->hooks;
  h.erase(std::remove_if(h.begin(), h.end(), [&](const auto& p) { return p.first == id; }), h.end());
}

// Measures the time since the previous call of this overload. The first frame after Open has no
// earlier counter value and takes 1/60 s instead.
bool WindowHost::Frame() {
  Uint64 now = SDL_GetPerformanceCounter();
  float dt = 1.0f / 60.0f;
  if (!impl_->firstFrame)
    dt = static_cast<float>(static_cast<double>(now - impl_->lastCounter) / SDL_GetPerformanceFrequency());
  impl_->firstFrame = false;
  impl_->lastCounter = now;
  return Frame(dt);
}

bool WindowHost::Frame(float dt) {
  // A close request is remembered, so later calls keep returning false until a new Open resets it.
  if (!isOpen() || impl_->closed) return false;
  Uint64 start = SDL_GetPerformanceCounter();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
                               e.window.windowID == SDL_GetWindowID(impl_->gw.window)))
      impl_->closed = true;
    bool background = e.type == SDL_APP_WILLENTERBACKGROUND ||
                      (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED);
    bool foreground = e.type == SDL_APP_DIDENTERFOREGROUND ||
                      (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED);
    if ((background || foreground) && Engine::Exists()) Engine::Get().ApplicationPause(background);
    // A copy: a hook may add or remove hooks.
    auto hooks = impl_->hooks;
    // Because of the copy, a hook removed during this event can still receive it, and one added
    // now first sees the next event.
    for (auto& [id, hook] : hooks) hook(&e);
  }
  if (impl_->closed) {
    // The queue is drained before the quit is passed on, so hooks still see the events that follow
    // the close. An engine that has already asked to quit is not told again.
    if (Engine::Exists() && !Engine::Get().quitRequested()) Engine::Get().Quit();
    return false;
  }
  glm::ivec2 size = drawableSize();
  // Set before the step so that game code sees the current size. A side of zero keeps the last
  // usable size.
  if (size.x > 0 && size.y > 0) Camera::SetScreenSize(size);
  if (!(dt >= 0)) dt = 0;  // also catches NaN
  // After a stall of 2 s the engine advances by only 0.1 s rather than making one huge step.
  dt = std::min(dt, 0.1f);
  if (Engine::Exists()) Engine::Get().Step(dt);
  UpdateAudio();
  if (Engine::Exists() && Engine::Get().quitRequested()) return false;

  SDL_GL_MakeCurrent(impl_->gw.window, impl_->gw.context);
  // Measured again so that drawing uses the size after the step. With a zero side nothing is
  // drawn, but the swap and pacing below still run.
  size = drawableSize();
  if (size.x > 0 && size.y > 0) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    impl_->gw.renderer->Draw(size.x, size.y);
    NoteFrameStats(impl_->gw.renderer->stats());
  }
  SDL_GL_SwapWindow(impl_->gw.window);

  // Some drivers (offscreen, virtual X servers) accept vsync but never wait:
  // 30 frames in a blink mean the cap has to do the pacing.
  if (impl_->vsync && impl_->probedFrames >= 0) {
    // The clock starts after the first swap, so the count reaches 31 after 30 full frame
    // intervals. Less than 0.12 s for those means under 4 ms each, over 250 frames a second, and
    // vsync is taken as not waiting. The -1 ends the probe until the next Open.
    if (impl_->probedFrames == 0) impl_->probeStart = SDL_GetPerformanceCounter();
    if (++impl_->probedFrames == 31) {
      double took =
          static_cast<double>(SDL_GetPerformanceCounter() - impl_->probeStart) / SDL_GetPerformanceFrequency();
      if (took < 30 * 0.004) impl_->vsync = false;
      impl_->probedFrames = -1;
    }
  }

  if (!impl_->vsync && impl_->options.maxFps > 0) {
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
    // With maxFps 60 and 6 ms spent, about 10.7 ms remain and the delay is cut down to 10 ms.
    // Remainders of 1 ms or less are not slept.
    double wait = 1.0 / impl_->options.maxFps - spent;
    if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
  }
  return true;
}

int WindowHost::Run() {
  if (!isOpen()) return 1;
  while (Frame()) {
  }
  return 0;
}

}  // namespace gh::render
