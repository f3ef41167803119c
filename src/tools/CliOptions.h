#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace gh {

// Battle options shared by sim, gen, shot and play.
struct BattleOptions {
  int card = 0;
  int difficulty = 0;
  std::string level = "1-1";
  int mainLevel = 1;
  int subLevel = 1;
  std::optional<uint64_t> seed;
};

void AddBattleOptions(CLI::App* cmd, BattleOptions& opts);
// Checks the options; on failure prints a one-line message naming the argument
// and returns false (the caller exits 2).
bool ValidateBattleOptions(BattleOptions& opts);
bool ParseLevel(const std::string& text, int* mainLevel, int* subLevel);

}  // namespace gh
