// Touch fingers keep the page's ids (shifted clear of the mouse's finger 0);
// positions arrive in CSS pixels and the game works in drawing-buffer pixels.
#include "platform/web/web_input.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/input.h"
#include "platform/web/web_host.h"

namespace gh::web {
namespace {
constexpr int kMouseFinger = 0;
bool g_mouseDown = false;

glm::vec2 ToPixels(long x, long y) {
  WebHost* h = WebHost::Current();
  double k = h ? h->devicePixelRatio() : 1.0;
  return {static_cast<float>(x * k), static_cast<float>(y * k)};
}

int FingerId(long identifier) { return 1 + static_cast<int>(identifier & 0x3fffffff); }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    int id = FingerId(t.identifier);
    glm::vec2 p = ToPixels(t.targetX, t.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: Input::FingerDown(id, p); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: Input::FingerMove(id, p); break;
      case EMSCRIPTEN_EVENT_TOUCHEND: Input::FingerUp(id, p); break;
      default: Input::FingerCancel(id); break;
    }
  }
  return EM_TRUE;  // no scrolling, zooming or synthesised mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  glm::vec2 p = ToPixels(e->targetX, e->targetY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button != 0) return EM_FALSE;
      g_mouseDown = true;
      Input::FingerDown(kMouseFinger, p);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (g_mouseDown) Input::FingerMove(kMouseFinger, p);
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button != 0 || !g_mouseDown) return EM_FALSE;
      g_mouseDown = false;
      Input::FingerUp(kMouseFinger, p);
      return EM_TRUE;
    default: return EM_FALSE;
  }
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
  if (e->deltaY == 0) return EM_FALSE;
  Input::Wheel(e->deltaY < 0 ? 1.0f : -1.0f, ToPixels(e->mouse.targetX, e->mouse.targetY));
  return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  const char* k = e->key;
  bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (down && !e->repeat && std::strcmp(k, "Escape") == 0) {
    if (WebHost* h = WebHost::Current()) h->Back();
    return EM_TRUE;
  }
  float v = down ? 1.0f : 0.0f;
  if (!std::strcmp(k, "ArrowLeft") || !std::strcmp(k, "a")) return Input::SetAxis("Horizontal", -v), EM_TRUE;
  if (!std::strcmp(k, "ArrowRight") || !std::strcmp(k, "d")) return Input::SetAxis("Horizontal", v), EM_TRUE;
  if (!std::strcmp(k, "ArrowUp") || !std::strcmp(k, "w")) return Input::SetAxis("Vertical", v), EM_TRUE;
  if (!std::strcmp(k, "ArrowDown") || !std::strcmp(k, "s")) return Input::SetAxis("Vertical", -v), EM_TRUE;
  return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
  // A finger or button held while the page lost focus never reports its end.
  if (g_mouseDown) Input::FingerCancel(kMouseFinger);
  g_mouseDown = false;
  return EM_FALSE;
}

// The browser's back button: one history entry of our own catches it. While
// the game uses the press the entry is put back, so the next press is caught
// too; a press the game refuses leaves the page as the browser's own would (the
// page's hiding saves), and coming back to it catches again.
// JavaScript: the formatter leaves it as written.
// clang-format off
EM_JS(void, GhWatchBackButton, (), {
  var trap = function() { history.pushState({gridhold: true}, ""); };
  trap();
  window.addEventListener("popstate", function() {
    if (Module["_gh_web_back"]()) trap();
    else history.back();
  });
  window.addEventListener("pageshow", function(e) { if (e.persisted) trap(); });
});
// clang-format on
}  // namespace

void InstallInput(const std::string& canvas) {
  const char* c = canvas.c_str();
  emscripten_set_touchstart_callback(c, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(c, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(c, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(c, nullptr, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(c, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(c, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(c, nullptr, EM_TRUE, OnMouse);
  emscripten_set_wheel_callback(c, nullptr, EM_TRUE, OnWheel);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnBlur);
  GhWatchBackButton();
}

}  // namespace gh::web

// Whether the game used the press.
extern "C" EMSCRIPTEN_KEEPALIVE int gh_web_back() {
  gh::web::WebHost* h = gh::web::WebHost::Current();
  return h && h->Back() ? 1 : 0;
}
