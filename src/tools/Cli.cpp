/*
 * Turns the command line into one command's run and an exit code. The commands register first,
 * then the content folder is taken out of the arguments and the balance tables are loaded, and
 * only then does parsing fire the chosen command's callback, which reports through the shared
 * exitCode. Bad usage gives 2; tables that fail to load give 1, as does a failed save after an
 * otherwise good run.
 */
#include "tools/Cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "content/BalanceTables.h"
#include "platform/problems.h"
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
  std::vector<std::string> args(argv + 1, argv + argc);
  // Every command plays on the balance tables of one content folder, read and
  // checked before anything runs: `--content DIR` anywhere on the line.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string dir;
    if (args[i] == "--content" && i + 1 < args.size()) {
      dir = args[i + 1];
      // Removes the flag and its value: `bench --content d --json` has i = 1, erases [1, 3) and
      // leaves `bench --json`.
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    } else if (args[i].rfind("--content=", 0) == 0) {
      // 10 is the length of `--content=`; nothing after it gives an empty dir, which the folder
      // test refuses.
      dir = args[i].substr(10);
      args.erase(args.begin() + static_cast<long>(i));
    } else if (args[i] == "--content") {
      std::cerr << "gridhold: --content needs a folder\n";
      return 2;
    } else {
      continue;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
      std::cerr << "gridhold: --content: '" << dir << "' is not a folder\n";
      return 2;
    }
    content::SetContentDir(std::filesystem::absolute(dir, ec).string());
    break;
  }
  if (std::string error; !content::LoadBalance(&error)) {
    std::cerr << "gridhold: " << error << "\n";
    return 1;
  }
  // Plain `gridhold`, or options without a command, means play.
  if (args.empty() || (args[0].rfind("--", 0) == 0 && args[0] != "--help")) args.insert(args.begin(), "play");
  // CLI11's vector overload of parse() takes the arguments last first.
  std::reverse(args.begin(), args.end());
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    // --help arrives as a ParseError with code 0; app.exit() prints the help text.
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << "gridhold: " << e.what() << "\n";
    return 2;
  }
  // What the player would have been shown on screen, whatever the log sink.
  for (const std::string& line : problems::Lines()) std::cerr << "gridhold: " << line << "\n";
  // A nonzero code that the command has already set is kept.
  if (problems::SaveFailed() && exitCode == 0) exitCode = 1;
  return exitCode;
}

}  // namespace gh
