#include "platform/web/web_host.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render/renderer_internal.h"
#include "platform/web/web_context.h"
#include "platform/web/web_input.h"

namespace gh::web {
namespace {
WebHost* g_current = nullptr;

void FrameThunk(void* host) { static_cast<WebHost*>(host)->Frame(); }

// The page going away: hidden (tab switch, phone locked, app switcher), frozen
// by the browser to save power, or unloaded. Any of them may be the last
// moment the page runs, so each is the application-pause signal, the one the
// window host gives when it goes to the background; coming back ends it.
// JavaScript: the formatter leaves it as written.
// clang-format off
EM_JS(void, GhWatchLifecycle, (), {
  var signal = function(background) { Module["_gh_web_background"](background ? 1 : 0); };
  document.addEventListener("visibilitychange", function() {
    signal(document.visibilityState === "hidden");
  });
  document.addEventListener("freeze", function() { signal(true); });
  document.addEventListener("resume", function() { signal(false); });
  window.addEventListener("pagehide", function() { signal(true); });
  window.addEventListener("pageshow", function(e) { if (e.persisted) signal(false); });
});
// clang-format on
}  // namespace

WebHost::WebHost() = default;
WebHost::~WebHost() {
  if (g_current == this) g_current = nullptr;
}

WebHost* WebHost::Current() { return g_current; }

bool WebHost::Open(const std::string& canvas, std::string* error) {
  if (g_current) {
    if (error) *error = "the page already has a host";
    return false;
  }
  if (!CreateContext(canvas, error)) return false;
  canvas_ = canvas;
  g_current = this;
  Resize();
  InstallInput(canvas_);
  GhWatchLifecycle();
  return true;
}

// The canvas fills its CSS box; its drawing buffer has the device's own pixels
// up to kMaxPixelRatio a CSS pixel: a phone at 3 draws about 1.7 times slower
// than at 2 and shows no difference at arm's length.
void WebHost::Resize() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(canvas_.c_str(), &cssW, &cssH);
  dpr_ = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, kMaxPixelRatio);
  int w = std::max(1, static_cast<int>(std::lround(cssW * dpr_)));
  int h = std::max(1, static_cast<int>(std::lround(cssH * dpr_)));
  if (w != size_.x || h != size_.y) {
    emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
    size_ = {w, h};
  }
  Camera::SetScreenSize(size_);
}

void WebHost::Run(std::function<void()> beforeFrame) {
  beforeFrame_ = std::move(beforeFrame);
  last_ = emscripten_get_now();
  secondStart_ = last_;
  // fps 0: the browser's requestAnimationFrame paces the frames.
  emscripten_set_main_loop_arg(FrameThunk, this, 0, false);
}

void WebHost::NotifyBackground(bool background) {
  if (Engine::Exists()) Engine::Get().ApplicationPause(background);
  if (background && onBackground_) onBackground_();
}

bool WebHost::Back() {
  if (onBack_) return onBack_();
  Input::PressBack();
  return true;
}

void WebHost::Frame() {
  double now = emscripten_get_now();
  float dt = static_cast<float>((now - last_) / 1000.0);
  last_ = now;
  if (!(dt >= 0)) dt = 0;
  // A page's slow frames are its GPU, not a hitch: game time keeps up down to
  // 4 frames a second. A tab coming back from the background skips the gap.
  dt = std::min(dt, 0.25f);
  Resize();
  // Without its graphics context the game holds still until the browser gives
  // it back: nothing it does could be seen.
  const bool drawable = !ContextLost();
  if (beforeFrame_) beforeFrame_();
  double t0 = emscripten_get_now();
  if (Engine::Exists() && drawable) Engine::Get().Step(dt);
  double t1 = emscripten_get_now();
  UpdateAudio();
  render::Renderer* r = ContextRenderer();
  if (r) {
    render::gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    r->Draw(size_.x, size_.y);
    render::NoteFrameStats(r->stats());
  }
  double t2 = emscripten_get_now();
  timing_.stepMs = t1 - t0;
  timing_.stepMsTotal += t1 - t0;
  timing_.drawMs = t2 - t1;  // with the audio's update
  ++timing_.frames;
  ++secondFrames_;
  if (now - secondStart_ >= 1000.0) {
    timing_.framesPerSecond = secondFrames_ * 1000.0 / (now - secondStart_);
    secondFrames_ = 0;
    secondStart_ = now;
  }
}

}  // namespace gh::web

extern "C" EMSCRIPTEN_KEEPALIVE void gh_web_background(int background) {
  if (auto* h = gh::web::WebHost::Current()) h->NotifyBackground(background != 0);
}
