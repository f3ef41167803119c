#include "tools/CliOptions.h"

#include <iostream>

namespace gh {

void AddBattleOptions(CLI::App* cmd, BattleOptions& opts) {
  cmd->add_option("--card", opts.card, "Mode card: 0 grasslands, 1 snowlands, 2 dunes");
  cmd->add_option("--difficulty", opts.difficulty, "Difficulty 0-2 (2 is the hardest)");
  cmd->add_option("--level", opts.level, "Level as MAIN-SUB, 1-1 to 5-10");
  cmd->add_option("--seed", opts.seed, "Seed of the random generator");
}

bool ParseLevel(const std::string& text, int* mainLevel, int* subLevel) {
  size_t dash = text.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 >= text.size()) return false;
  try {
    size_t used1 = 0, used2 = 0;
    int m = std::stoi(text.substr(0, dash), &used1);
    int s = std::stoi(text.substr(dash + 1), &used2);
    if (used1 != dash || used2 != text.size() - dash - 1) return false;
    if (m < 1 || m > 5 || s < 1 || s > 10) return false;
    *mainLevel = m;
    *subLevel = s;
    return true;
  } catch (...) {
    return false;
  }
}

bool ValidateBattleOptions(BattleOptions& opts) {
  if (opts.card < 0 || opts.card > 2) {
    std::cerr << "gridhold: --card must be 0, 1 or 2 (got " << opts.card << ")\n";
    return false;
  }
  if (opts.difficulty < 0 || opts.difficulty > 2) {
    std::cerr << "gridhold: --difficulty must be 0, 1 or 2 (got " << opts.difficulty << ")\n";
    return false;
  }
  if (!ParseLevel(opts.level, &opts.mainLevel, &opts.subLevel)) {
    std::cerr << "gridhold: --level must be MAIN-SUB from 1-1 to 5-10 (got '" << opts.level << "')\n";
    return false;
  }
  return true;
}

}  // namespace gh
