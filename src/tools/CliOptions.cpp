/*
 * Holds the option definitions and checks that commands share. The validators see the raw text
 * before CLI11 converts it and answer with an empty string to accept it or a message to refuse it,
 * so they can turn down spellings that the conversion would let through. ValidateBattleOptions
 * works on the converted values instead, and also derives the level numbers.
 */
#include "tools/CliOptions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "data/LevelNumber.h"

namespace gh {

// Binds to the caller's opts by reference, so opts must live until parsing is done. --level is
// only stored here; ValidateBattleOptions checks its form.
void AddBattleOptions(CLI::App* cmd, BattleOptions& opts) {
  cmd->add_option("--card", opts.card, "Mode card: 0 grasslands, 1 snowlands, 2 dunes")->check(ZeroToTwo());
  cmd->add_option("--difficulty", opts.difficulty, "Difficulty 0-2 (2 is the hardest)")->check(ZeroToTwo());
  cmd->add_option("--level", opts.level, "Level as MAIN-SUB, 1-1 to 5-10");
  AddSeedOption(cmd, opts.seed);
}

void AddSeedOption(CLI::App* cmd, std::optional<uint64_t>& seed) {
  cmd->add_option("--seed", seed, "Seed of the random generator")->check(SeedNumber());
}

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

CLI::Validator GameSeconds() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::string why = "must be a number of game seconds from 0 to " +
                                std::to_string(static_cast<int>(kMaxGameSeconds)) + " (got '" + text + "')";
        // Digits with an optional fraction or exponent; strtod alone would take nan, inf and hex.
        if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return why;
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(text.c_str(), &end);
        // `1e` or `1-2` leaves end short of the text, `1e999` sets ERANGE, and `-5` passes the
        // character test but is below 0.
        if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v) || v < 0 || v > kMaxGameSeconds)
          return why;
        return {};
      },
      "SECONDS");
}

CLI::Validator SeedNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::string why = "must be a whole number from 0 to 18446744073709551615 (got '" + text + "')";
        if (!AllDigits(text)) return why;
        // strtoull answers 18446744073709551615 both for that number and for anything larger; only
        // errno tells them apart, so it is cleared first.
        errno = 0;
        std::strtoull(text.c_str(), nullptr, 10);
        return errno == ERANGE ? why : std::string();
      },
      "N");
}

CLI::Validator ZeroToTwo() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (text == "0" || text == "1" || text == "2") return {};
        return "must be 0, 1 or 2 (got '" + text + "')";
      },
      "0|1|2");
}

CLI::Validator DataFolder() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (text.empty()) return "must name a folder (got '')";
        return {};
      },
      "DIR");
}

CLI::Validator CommaListOf(std::vector<std::string> names) {
  std::string all;
  for (const auto& n : names) all += (all.empty() ? "" : ", ") + n;
  return CLI::Validator(
      [names, all](std::string& text) -> std::string {
        // For `save,render`, the first pass takes `save` up to the comma at 4, and the second
        // starts at 5 and takes the rest. The empty item after the comma in `save,` is looked up
        // too, not skipped.
        size_t start = 0;
        while (true) {
          const size_t comma = text.find(',', start);
          const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
          if (std::find(names.begin(), names.end(), item) == names.end()) return "'" + item + "' is not one of " + all;
          if (comma == std::string::npos) return {};
          start = comma + 1;
        }
      },
      "LIST");
}

CLI::Validator RegularFile() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        struct stat st {};
        // stat follows symbolic links, so a link to a regular file passes.
        if (::stat(text.c_str(), &st) != 0) return "no such file: '" + text + "'";
        if (!S_ISREG(st.st_mode)) return "not a regular file: '" + text + "'";
        return {};
      },
      "FILE");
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
  // Fills mainLevel and subLevel from the label, `5-10` giving 5 and 10, so code that reads those
  // two needs this call to have succeeded first.
  if (!ParseLevelLabel(opts.level, &opts.mainLevel, &opts.subLevel)) {
    std::cerr << "gridhold: --level must be MAIN-SUB from 1-1 to 5-10 (got '" << opts.level << "')\n";
    return false;
  }
  return true;
}

}  // namespace gh
