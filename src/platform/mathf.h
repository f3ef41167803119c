#pragma once
#include <cmath>

namespace gh::mathf {

// Nearest integer, halves to the even neighbour, on the single-precision value.
inline float RoundToEven(float v) { return std::nearbyint(v); }
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

// Two-decimal rounding used by definition setters: value*100 in single precision,
// round half to even, divide by 100.
inline float RoundTo2(float v) {
  float scaled = v * 100.0f;
  return std::nearbyint(scaled) / 100.0f;
}

inline float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

}  // namespace gh::mathf
