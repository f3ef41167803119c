#include "data/LevelNumber.h"

#include <cstdlib>

namespace gh {

std::string LevelLabel(int n) {
  return std::to_string((n - 1) / kSubLevels + 1) + "-" + std::to_string((n - 1) % kSubLevels + 1);
}

namespace {

// One or two digits, no leading zero: every part of a label is at most 10.
bool PlainCount(const std::string& text, int* value) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  if (text.size() > 1 && text[0] == '0') return false;
  *value = std::atoi(text.c_str());
  return true;
}

}  // namespace

bool ParseLevelLabel(const std::string& text, int* main, int* sub) {
  const size_t dash = text.find('-');
  if (dash == std::string::npos) return false;
  int m = 0, s = 0;
  if (!PlainCount(text.substr(0, dash), &m) || !PlainCount(text.substr(dash + 1), &s)) return false;
  if (m < 1 || m > kMainLevels || s < 1 || s > kSubLevels) return false;
  *main = m;
  *sub = s;
  return true;
}

}  // namespace gh
