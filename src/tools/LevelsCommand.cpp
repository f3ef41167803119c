/*
 * Tabulates the waves and monster counts of each level for the nine pairings of difficulty and
 * card. The whole table is built as JSON first and the plain listing is read back out of it, so
 * both outputs agree. The numbers come straight from LevelData and GameManager's static functions,
 * with no battle started.
 */
#include "tools/LevelsCommand.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "battle/GameManager.h"
#include "battle/LevelData.h"
#include "data/LevelNumber.h"

namespace gh {

void AddLevelsCommand(CLI::App& app, int& exitCode) {
  auto* cmd = app.add_subcommand("levels", "List every level with its waves and monster counts");
  // Shared so that the flag still exists when parsing fills it and runs the callback, after this
  // function has returned.
  auto json = std::make_shared<bool>(false);
  cmd->add_flag("--json", *json, "Print one JSON document");
  cmd->callback([json, &exitCode] {
    nlohmann::json out = nlohmann::json::array();
    for (int n = 1; n <= static_cast<int>(LevelData::level.size()); ++n) {
      // Levels count from 1 but the table from 0, hence `n - 1`. Every third level, 3, 6, 9 and so
      // on, is marked as a boss.
      nlohmann::json lv = {
          {"level", n}, {"label", LevelLabel(n)}, {"boss", n % 3 == 0}, {"waves", LevelData::level[n - 1]}};
      nlohmann::json modes = nlohmann::json::array();
      for (int d = 0; d <= 2; ++d)
        for (int c = 0; c <= 2; ++c) {
          int mul = GameManager::MonsterDifficultyMul(n, d, c);
          // The wave list depends on level and difficulty alone; the card enters the counts
          // through the multiplier.
          std::vector<int> waves = GameManager::WaveList(n, d);
          std::vector<int> counts;
          for (size_t w = 0; w < waves.size(); ++w)
            counts.push_back(GameManager::WaveMonsterCount(mul, static_cast<int>(w) + 1));
          modes.push_back(
              {{"difficulty", d}, {"card", c}, {"monsterDifficultyMul", mul}, {"waves", waves}, {"counts", counts}});
        }
      lv["modes"] = modes;
      out.push_back(lv);
    }
    if (*json) {
      std::cout << out.dump() << "\n";
    } else {
      for (auto& lv : out) {
        std::cout << lv["label"].get<std::string>() << (lv["boss"].get<bool>() ? " (boss)" : "") << "  waves "
                  << lv["waves"].dump() << "\n";
        for (auto& m : lv["modes"])
          std::cout << "    difficulty " << m["difficulty"] << " card " << m["card"] << ": waves " << m["waves"].dump()
                    << " counts " << m["counts"].dump() << "\n";
      }
    }
    exitCode = 0;
  });
}

}  // namespace gh
