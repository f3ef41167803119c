#pragma once
#include <functional>

#include "platform/engine.h"

namespace gh {

// Runs frames with a fixed real-time step and no window.
class HeadlessHost {
 public:
  explicit HeadlessHost(float dt = 1.0f / 60.0f) : dt_(dt) {}
  float dt() const { return dt_; }
  void Frame() { Engine::Get().Step(dt_); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs until `seconds` of real (host) time have passed or stop() is true.
  void RunFor(double seconds, const std::function<bool()>& stop = {});
  // Runs until game time reaches `gameSeconds` or stop() is true; gives up after maxFrames.
  void RunUntilGameTime(double gameSeconds, const std::function<bool()>& stop = {}, long maxFrames = 10'000'000);

 private:
  float dt_;
};

}  // namespace gh
