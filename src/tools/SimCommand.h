/*
 * Adds the sim subcommand to app; exitCode must outlive parsing.
 */
#pragma once
#include <CLI/CLI.hpp>

namespace gh {
void AddSimCommand(CLI::App& app, int& exitCode);
}
