#pragma once
#include <vector>

namespace gh {

// The monster kind of every wave of the 50 levels; row = level number - 1.
struct LevelData {
  static const std::vector<std::vector<int>> level;
};

}  // namespace gh
