#pragma once
#include <cstdint>

namespace gh {

// The one global uniform generator. Unseeded (seeded from the OS) unless Seed is called.
class Random {
 public:
  static void Seed(uint64_t seed);
  // lo <= result < hi; returns lo when hi <= lo.
  static int Range(int lo, int hi);
  // lo <= result <= hi.
  static float Range(float lo, float hi);
  // 0 <= result <= 1.
  static float Value();
};

}  // namespace gh
