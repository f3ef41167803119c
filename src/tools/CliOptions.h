#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <vector>

#include "tools/Limits.h"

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
void AddSeedOption(CLI::App* cmd, std::optional<uint64_t>& seed);

// Checks for option values, so every tool refuses a bad value the same way:
// one line naming the option, exit 2.
// A plain decimal number of game seconds, 0 to kMaxGameSeconds (no nan, inf).
CLI::Validator GameSeconds();
// A plain decimal integer from 0 to 2^64-1 (no sign, no wrap-around).
CLI::Validator SeedNumber();
// Exactly 0, 1 or 2: a card or a difficulty.
CLI::Validator ZeroToTwo();
// A folder for the data: anything but an empty name, which would mean the
// player's real folder.
CLI::Validator DataFolder();
// A comma list of names, each one of `names`.
CLI::Validator CommaListOf(std::vector<std::string> names);
// An existing regular file (not a folder).
CLI::Validator RegularFile();
// Checks the options; on failure prints a one-line message naming the argument
// and returns false (the caller exits 2).
bool ValidateBattleOptions(BattleOptions& opts);

}  // namespace gh
