#pragma once
#include <CLI/CLI.hpp>

namespace gh {
// `gridhold career`: a whole career from a new profile through the lobby and battle scenes.
void AddCareerCommand(CLI::App& app, int& exitCode);
}  // namespace gh
