#pragma once
// The browser host: a WebGL2 canvas filling the page, the engine's frames on
// requestAnimationFrame, touches and the mouse as fingers, the browser's back
// button as the platform back button, and the page going away as the
// background signal. Only for the WebAssembly build.
#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace gh::web {

struct FrameTiming {
  double framesPerSecond = 0;  // frames the page showed per second, last second
  double stepMs = 0;           // engine step of the last frame
  double stepMsTotal = 0;      // engine steps since the start, added up
  double drawMs = 0;           // drawing of the last frame (GPU work not waited for)
  long frames = 0;             // frames since the start
};

class WebHost {
 public:
  WebHost();
  ~WebHost();
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;
  static WebHost* Current();

  // Makes the WebGL2 context on the page's canvas (CSS selector) and the renderer.
  bool Open(const std::string& canvas, std::string* error);
  // Runs frames on requestAnimationFrame; returns at once (the browser owns the loop).
  // `beforeFrame` runs before each engine step.
  void Run(std::function<void()> beforeFrame = {});

  // The page hidden, frozen or left (true) or back (false): the engine's
  // application pause, the moment to save. The handler runs after the engine's
  // behaviours have heard of a pause.
  void SetBackgroundHandler(std::function<void()> handler) { onBackground_ = std::move(handler); }
  void NotifyBackground(bool background);
  // The browser's back button; the handler says whether it closed something.
  // Without one the press is the engine's back press.
  void SetBackHandler(std::function<bool()> handler) { onBack_ = std::move(handler); }
  bool Back();

  // Drawing pixels per CSS pixel at most.
  static constexpr double kMaxPixelRatio = 2.0;

  glm::ivec2 drawableSize() const { return size_; }
  // Drawing pixels per CSS pixel: the device's ratio, capped.
  double devicePixelRatio() const { return dpr_; }
  const FrameTiming& timing() const { return timing_; }

  // One frame; public for the page's main loop callback.
  void Frame();

 private:
  void Resize();

  std::string canvas_;
  glm::ivec2 size_{0};
  double dpr_ = 1;
  double last_ = 0;
  double secondStart_ = 0;
  int secondFrames_ = 0;
  FrameTiming timing_;
  std::function<void()> beforeFrame_;
  std::function<void()> onBackground_;
  std::function<bool()> onBack_;
};

}  // namespace gh::web
