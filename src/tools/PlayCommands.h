#pragma once
#include <CLI/CLI.hpp>

namespace gh {
// `play` (the game in a window) and `shot` (one rendered frame to a PNG).
void AddPlayCommand(CLI::App& app, int& exitCode);
void AddShotCommand(CLI::App& app, int& exitCode);
}  // namespace gh
