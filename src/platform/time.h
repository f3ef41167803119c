#pragma once
#include <cstdint>

namespace gh {

// Frame clock. Game time is scaled by timeScale (0 paused, 1, 2, 3); real time is not.
struct Time {
  static inline float deltaTime = 0;          // game seconds of this frame (fixed step inside FixedUpdate)
  static inline float unscaledDeltaTime = 0;  // real seconds of this frame
  static inline double time = 0;              // game seconds since the engine started
  static inline double unscaledTime = 0;      // real seconds since the engine started
  static inline float timeScale = 1;
  static inline float fixedDeltaTime = 0.02f;
  static inline int64_t frameCount = 0;
  static inline bool inFixedStep = false;
};

}  // namespace gh
