#pragma once
#include <CLI/CLI.hpp>

namespace gh {
// `gridhold balance`: careers over every card and difficulty in parallel
// processes, then the report and plots of scripts/balance-report.
void AddBalanceCommand(CLI::App& app, int& exitCode);
}  // namespace gh
