#include "tools/Cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "tools/BalanceCommand.h"
#include "tools/CareerCommand.h"
#include "tools/GenCommand.h"
#include "tools/BenchCommand.h"
#include "tools/LevelsCommand.h"
#include "tools/PlayCommands.h"
#include "tools/SaveCommand.h"
#include "tools/SimCommand.h"

namespace gh {

int RunCli(int argc, char** argv) {
  CLI::App app{"Gridhold: a tower-defence game", "gridhold"};
  app.require_subcommand(0, 1);
  int exitCode = 0;
  AddLevelsCommand(app, exitCode);
  AddSimCommand(app, exitCode);
  AddBenchCommand(app, exitCode);
  AddPlayCommand(app, exitCode);
  AddShotCommand(app, exitCode);
  AddSaveCommand(app, exitCode);
  AddGenCommand(app, exitCode);
  AddCareerCommand(app, exitCode);
  AddBalanceCommand(app, exitCode);
  // Plain `gridhold`, or options without a command, means play.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || (args[0].rfind("--", 0) == 0 && args[0] != "--help")) args.insert(args.begin(), "play");
  std::reverse(args.begin(), args.end());
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << "gridhold: " << e.what() << "\n";
    return 2;
  }
  return exitCode;
}

}  // namespace gh
