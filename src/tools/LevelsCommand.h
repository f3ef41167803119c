/*
 * Hooks `levels` into the app; `exitCode` must outlive its parsing.
 */
#pragma once
#include <CLI/CLI.hpp>

namespace gh {
void AddLevelsCommand(CLI::App& app, int& exitCode);
}
