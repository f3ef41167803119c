#pragma once
// The window host: an SDL window with a GL context, running the engine's
// frames with the measured frame time. No SDL or GL types here.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace gh::render {

struct WindowOptions {
  int width = 1280, height = 720;
  std::string title = "Gridhold";
  bool vsync = true;
  bool hidden = false;  // no visible window (tests)
  int maxFps = 60;      // frame cap used when vsync is not in effect; 0: none
  bool audio = false;   // play sound through the audio device (silent when there is none)
};

// "1280x720" -> 1280, 720. Sides 1..8192; on false `error` names the problem.
bool ParseWindowSize(std::string_view text, int* width, int* height, std::string* error = nullptr);

class WindowHost {
 public:
  WindowHost();
  ~WindowHost();  // closes the window
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Opens the window (GL 3.3 core, or GLES 3.0). Works under X11, Wayland or,
  // with no display, the offscreen video driver. Only one host is open at a time.
  bool Open(const WindowOptions& options, std::string* error = nullptr);
  void Close();
  bool isOpen() const;
  static WindowHost* Current();  // the open host, or null

  // Frames until the window is closed or the engine asks to quit; a closed
  // window delivers the engine's application quit. Returns the exit code.
  int Run();
  // One frame: events, Engine::Step(dt clamped to 0..0.1 s), audio, drawing, swap.
  // Going to the background or being minimised delivers the engine's
  // application pause; coming back ends it.
  // False once the window was closed or the engine asked to quit.
  bool Frame();
  bool Frame(float dt);

  // Every SDL event, as `const SDL_Event*`, for the input module (which lives
  // beside the renderer; only code in src/platform/render may look inside).
  // Hooks run in the order added, before the frame's step.
  using EventHook = std::function<void(const void* sdlEvent)>;
  int AddEventHook(EventHook hook);
  void RemoveEventHook(int id);

  glm::ivec2 windowSize() const;    // window units (event coordinates)
  glm::ivec2 drawableSize() const;  // pixels
  bool vsyncActive() const;
  bool closeRequested() const;
  // "OpenGL ES 3.2 Mesa ..." or "4.5 (Core Profile) Mesa ..."
  std::string contextDescription() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gh::render
