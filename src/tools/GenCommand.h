#pragma once
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "tools/CliOptions.h"

namespace gh {

// `gridhold gen`: runs the battle scene on the headless host until the field is
// generated and prints the generator's result.
void AddGenCommand(CLI::App& app, int& exitCode);

// Generates one field with the given options; false (with *error) when the battle
// scene has no generator or the field is not done within the frame cap.
bool GenerateField(const BattleOptions& opts, nlohmann::json* result, std::string* error);

// For `gridhold bench`: a 15 x 15 field (main level 5), medians over `runs` seeds.
struct GenerationBenchFigures {
  double generation_ms = 0;  // the generator's own compute, bakes excluded
  double bakes_ms = 0;       // both bakes side by side, wall time
  double bake_monster_ms = 0;
  double bake_hero_ms = 0;
  int runs = 0;
};
GenerationBenchFigures BenchGeneration(int runs = 9);

}  // namespace gh
