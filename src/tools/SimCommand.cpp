#include "tools/SimCommand.h"

#include <iostream>

#include "tools/BattleRun.h"
#include "platform/log.h"

namespace gh {

void AddSimCommand(CLI::App& app, int& exitCode) {
  auto* cmd = app.add_subcommand("sim", "Run a battle headless and print what happened");
  struct Args {
    BattleOptions battle;
    std::string player = "none";
    std::optional<double> until;
    bool json = false;
  };
  auto args = std::make_shared<Args>();
  AddBattleOptions(cmd, args->battle);
  cmd->add_option("--player", args->player, "Who plays: none or auto");
  cmd->add_option("--until", args->until, "Stop after this many game seconds from the battle's start")
      ->check(GameSeconds());
  cmd->add_flag("--json", args->json, "Print one JSON document");
  cmd->callback([args, &exitCode] {
    if (!ValidateBattleOptions(args->battle)) {
      exitCode = 2;
      return;
    }
    if (args->player != "none" && args->player != "auto") {
      std::cerr << "gridhold: --player must be none or auto (got '" << args->player << "')\n";
      exitCode = 2;
      return;
    }
    SetLogSink([](std::string_view) {});
    BattleRun run(args->battle, args->player == "auto");
    run.Run(args->until.value_or(-1));
    nlohmann::json summary = run.Summary();
    summary["player"] = args->player;
    if (args->json) {
      std::cout << summary.dump() << "\n";
    } else {
      std::cout << "Level " << args->battle.level << ", card " << args->battle.card << ", difficulty "
                << args->battle.difficulty << ": " << summary["result"].get<std::string>() << " after "
                << summary["gameSeconds"] << " s\n";
      for (auto& e : summary["events"]) {
        std::cout << "  " << e["t"] << "  " << e["type"].get<std::string>();
        for (auto it = e.begin(); it != e.end(); ++it)
          if (it.key() != "t" && it.key() != "type") std::cout << " " << it.key() << "=" << it.value().dump();
        std::cout << "\n";
      }
    }
    exitCode = 0;
  });
}

}  // namespace gh
