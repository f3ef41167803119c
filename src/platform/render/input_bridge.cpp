/*
 * Registers one event hook with the window host and translates the SDL events it receives into
 * calls on Input. Mouse positions are scaled up from window units and finger positions from 0..1,
 * so both reach Input in drawable pixels. The left mouse button acts as finger 0 while touch
 * fingers get ids from 1 up, so the two cannot be confused. The hook refers to the bridge object,
 * which is why the destructor has to take it out again.
 */
#include "platform/render/input_bridge.h"

#include <SDL2/SDL.h>

#include "platform/input.h"
#include "platform/render/window_host.h"

namespace gh::render {
namespace {
constexpr int kMouseFinger = 0;

glm::vec2 ToPixels(WindowHost& host, float x, float y) {
  // Event coordinates are window units; the game works in drawable pixels.
  glm::ivec2 w = host.windowSize(), d = host.drawableSize();
  // A window 1280 wide with a 2560 wide drawable gives k.x = 2, so x = 100 becomes 200. A window
  // side of 0 falls back to a factor of 1 instead of dividing by zero.
  glm::vec2 k(w.x > 0 ? static_cast<float>(d.x) / w.x : 1.0f, w.y > 0 ? static_cast<float>(d.y) / w.y : 1.0f);
  return {x * k.x, y * k.y};
}

// Finger events come normalised to the window: 0..1.
glm::vec2 FingerPixels(WindowHost& host, float nx, float ny) {
  glm::ivec2 d = host.drawableSize();
  return {nx * d.x, ny * d.y};
}

// Touch fingers get ids of their own, clear of the mouse's finger 0.
int FingerId(SDL_FingerID id) { return 1 + static_cast<int>(id & 0x3fffffff); }
}  // namespace

InputBridge::InputBridge(WindowHost& host, KeyHandler onKey) : host_(host) {
  // Real touch screens report fingers; the mouse must not double them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // onKey is captured by value, so the handler lives as long as the hook rather than the
  // constructor call.
  hook_ = host.AddEventHook([this, onKey](const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          Input::FingerDown(kMouseFinger,
                            ToPixels(host_, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        // Motion with the left button up is mere hovering: no finger is down, so nothing is sent.
        if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
          Input::FingerMove(kMouseFinger,
                            ToPixels(host_, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          Input::FingerUp(kMouseFinger,
                          ToPixels(host_, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        // The wheel event's own x and y are scroll amounts, so the pointer position is asked for
        // separately.
        SDL_GetMouseState(&mx, &my);
        float steps = static_cast<float>(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        // A purely sideways scroll has y = 0 and is dropped.
        if (steps != 0) Input::Wheel(steps, ToPixels(host_, static_cast<float>(mx), static_cast<float>(my)));
        break;
      }
      case SDL_FINGERDOWN:
        Input::FingerDown(FingerId(e.tfinger.fingerId), FingerPixels(host_, e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        Input::FingerMove(FingerId(e.tfinger.fingerId), FingerPixels(host_, e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        Input::FingerUp(FingerId(e.tfinger.fingerId), FingerPixels(host_, e.tfinger.x, e.tfinger.y));
        break;
      case SDL_KEYDOWN: {
        // A held key sends repeated presses; skipping them makes a long Escape one step back and
        // one onKey call.
        if (e.key.repeat) break;
        SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) Input::PressBack();
        if (k == SDLK_LEFT || k == SDLK_a) Input::SetAxis("Horizontal", -1);
        if (k == SDLK_RIGHT || k == SDLK_d) Input::SetAxis("Horizontal", 1);
        if (k == SDLK_UP || k == SDLK_w) Input::SetAxis("Vertical", 1);
        if (k == SDLK_DOWN || k == SDLK_s) Input::SetAxis("Vertical", -1);
        // Keys already handled above are passed on too, so Escape both goes back and reaches the
        // handler.
        if (onKey) onKey(SDL_GetKeyName(k));
        break;
      }
      case SDL_KEYUP: {
        SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_LEFT || k == SDLK_RIGHT || k == SDLK_a || k == SDLK_d) Input::SetAxis("Horizontal", 0);
        if (k == SDLK_UP || k == SDLK_DOWN || k == SDLK_w || k == SDLK_s) Input::SetAxis("Vertical", 0);
        break;
      }
      default: break;
    }
  });
}

InputBridge::~InputBridge() { host_.RemoveEventHook(hook_); }

}  // namespace gh::render
