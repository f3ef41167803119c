#include "content/Noise.h"

#include <gtest/gtest.h>

namespace gh::content {
namespace {

// The clips are synthesised at start-up: these samples must never move, or
// every recorded sound changes with them.
TEST(WhiteNoise, KeepsItsSequence) {
  WhiteNoise noise(12345);
  EXPECT_FLOAT_EQ(noise.Next(), -0.95919466f);
  EXPECT_FLOAT_EQ(noise.Next(), -0.9669044f);
  EXPECT_FLOAT_EQ(noise.Next(), 0.08631158f);
}

TEST(WhiteNoise, StaysWithinOneAndIsCentred) {
  WhiteNoise noise(777);
  double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    const float v = noise.Next();
    ASSERT_GE(v, -1.0f);
    ASSERT_LT(v, 1.0f);
    sum += v;
  }
  EXPECT_NEAR(sum / 100000, 0.0, 0.01);
}

}  // namespace
}  // namespace gh::content
