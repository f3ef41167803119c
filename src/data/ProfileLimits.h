#pragma once
// How far the profile's numbers go: far beyond what play reaches, and kept
// there by every sum, so nothing overflows and no saved value wraps.
#include <cstdint>

namespace gh {

constexpr int kMaxPlayerLevel = 10000;  // level L needs L x 100 experience
constexpr int kMaxCash = 1000000000;    // two of them still fit an int
constexpr int kMaxGunParts = 1000000;   // of one kind
// A turret's upgraded stat stays within this many upgrade steps of its base.
constexpr float kMaxStatUpgrades = 10000.0f;

// a + b held to [lo, hi].
constexpr int AddClamped(int a, int b, int lo, int hi) {
  const int64_t sum = int64_t{a} + b;
  return sum < lo ? lo : sum > hi ? hi : static_cast<int>(sum);
}

}  // namespace gh
