#include "platform/random.h"

#include <random>

namespace gh {
namespace {
// mt19937 output is fixed by the standard; the mapping below is ours, so a
// seed gives the same draws on every compiler and library.
std::mt19937& Engine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}
}  // namespace

void Random::Seed(uint64_t seed) { Engine().seed(static_cast<uint32_t>(seed ^ (seed >> 32))); }

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  uint64_t r = (static_cast<uint64_t>(Engine()()) * span) >> 32;
  return static_cast<int>(lo + static_cast<int64_t>(r));
}

float Random::Value() { return static_cast<float>(static_cast<double>(Engine()()) / 4294967295.0); }

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

}  // namespace gh
