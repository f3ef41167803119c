#pragma once

namespace gh {

// The longest stretch of game time a tool or script may ask for: far beyond
// any battle, short enough that every run ends.
constexpr double kMaxGameSeconds = 7200;

}  // namespace gh
