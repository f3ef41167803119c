/*
 * Declares the hook that adds the `bench` subcommand to the command line.
 */
#pragma once
#include <CLI/CLI.hpp>

namespace gh {
void AddBenchCommand(CLI::App& app, int& exitCode);
}
