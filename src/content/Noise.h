#pragma once
#include <cstdint>

namespace gh::content {

// White noise for the synthesised clips: a small linear congruential generator.
// Each clip seeds its own, so its samples are the same on every run and host.
class WhiteNoise {
 public:
  explicit constexpr WhiteNoise(uint32_t seed) : state_(seed) {}

  // The next sample, in [-1, 1).
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

}  // namespace gh::content
