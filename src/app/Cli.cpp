/*
 * Registers the subcommands on one parser and returns a process exit code: 2 for bad arguments,
 * else the one the commands share.
 */
#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/GenCommand.h"
#include "app/BenchCommand.h"
#include "app/LevelsCommand.h"
#include "app/PlayCommands.h"
#include "app/SaveCommand.h"
#include "app/SimCommand.h"

namespace gh {

int RunCli(int argc, char** argv) {
  CLI::App app{"Gridhold: a tower-defence game"};
  app.require_subcommand(0, 1);
  int exitCode = 0;
  AddLevelsCommand(app, exitCode);
  AddSimCommand(app, exitCode);
  AddBenchCommand(app, exitCode);
  AddPlayCommand(app, exitCode);
  AddShotCommand(app, exitCode);
  AddSaveCommand(app, exitCode);
  AddGenCommand(app, exitCode);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 throws for --help too, with code 0; app.exit prints the help and returns that code.
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << "gridhold: " << e.what() << "\n";
    return 2;
  }
  return exitCode;
}

}  // namespace gh
