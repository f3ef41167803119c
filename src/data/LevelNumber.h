#pragma once
#include <string>

namespace gh {

// A card's levels: five main levels of ten, numbered 1..50 and shown "M-S"
// (level 13 is "2-3"). The save, the skulls and the tools all count this way.
inline constexpr int kMainLevels = 5;
inline constexpr int kSubLevels = 10;
inline constexpr int kLevelCount = kMainLevels * kSubLevels;

// Level number of a main/sub pair (1-1 is 1, 5-10 is 50).
constexpr int LevelNumber(int main, int sub) { return (main - 1) * kSubLevels + sub; }

// "M-S" of level number `n`, 1..50.
std::string LevelLabel(int n);

// Reads "M-S" within 1-1..5-10, each part plain digits (no sign, no leading
// zero). On false the outputs are left alone.
bool ParseLevelLabel(const std::string& text, int* main, int* sub);

}  // namespace gh
