/*
 * Registers the sim subcommand, which plays one battle without a window and prints its summary as
 * text or JSON. Parsing fills a shared Args; the callback then checks the options, loads the
 * script, builds a BattleRun, runs it, quits the engine and prints. The exit code is 2 for a
 * rejected option or script, 1 when the run fails, and 0 for a finished run, whatever the battle's
 * result.
 */
#include "tools/SimCommand.h"

#include <iostream>

#include "tools/BattleRun.h"
#include "tools/Script.h"
#include "platform/files.h"
#include "platform/log.h"

namespace gh {

void AddSimCommand(CLI::App& app, int& exitCode) {
  auto* cmd = app.add_subcommand("sim", "Run a battle headless and print what happened");
  struct Args {
    BattleOptions battle;
    std::string player = "none";
    std::optional<double> until;
    bool json = false;
    std::string script;
    std::string scene = "battle";
    std::string dataDir;
  };
  // CLI11 writes into these fields and calls the callback while parsing, after this function has
  // returned. The callback's copy of the shared pointer keeps them alive until then; exitCode is
  // held by reference, so the caller must keep it.
  auto args = std::make_shared<Args>();
  AddBattleOptions(cmd, args->battle);
  cmd->add_option("--player", args->player,
                  "Who plays: none, auto, or one (a new player's first turret, placed once, and nothing more)");
  cmd->add_option("--until", args->until,
                  "Stop after this many game seconds from the battle's start, past the level end if need be")
      ->check(GameSeconds());
  cmd->add_flag("--json", args->json, "Print one JSON document");
  cmd->add_option("--script", args->script, "Drive the game with a script of touches")->check(RegularFile());
  cmd->add_option("--scene", args->scene, "Where the run opens: battle (default) or lobby");
  cmd->add_option("--data-dir", args->dataDir, "Folder of the save file")->check(DataFolder());
  cmd->callback([args, &exitCode] {
    if (!ValidateBattleOptions(args->battle)) {
      exitCode = 2;
      return;
    }
    if (args->player != "none" && args->player != "auto" && args->player != "one") {
      std::cerr << "gridhold: --player must be none, auto or one (got '" << args->player << "')\n";
      exitCode = 2;
      return;
    }
    if (args->scene != "battle" && args->scene != "lobby") {
      std::cerr << "gridhold: --scene must be lobby or battle (got '" << args->scene << "')\n";
      exitCode = 2;
      return;
    }
    // The script is parsed before the data folder, the log sink or the battle is touched, so a bad
    // one ends the command without a run.
    std::vector<ScriptAction> actions;
    if (!args->script.empty()) {
      std::string err;
      if (!LoadScript(args->script, &actions, &err)) {
        std::cerr << "gridhold: --script: " << err << "\n";
        exitCode = 2;
        return;
      }
    }
    if (!args->dataDir.empty()) files::SetPersistentDataPath(args->dataDir);
    SetLogSink([](std::string_view) {});
    BattleRun run(args->battle, args->player == "auto", args->scene == "lobby", args->player == "one");
    // Sets the limits before Run starts: one turret, and no level-ups, ropes or hero.
    if (args->player == "one") {
      AutoPlayer::Style one;
      one.maxTurrets = 1;
      one.levelUps = one.ropes = one.hero = false;
      run.SetPlayerStyle(one);
    }
    std::unique_ptr<ScriptPlayer> script;
    // A lobby run without a script still gets a player, with an empty action list. A battle
    // without a script passes a null pointer to Run instead.
    if (!args->script.empty() || args->scene == "lobby") script = std::make_unique<ScriptPlayer>(actions, nullptr);
    if (!run.Run(args->until.value_or(-1), script.get())) {
      std::cerr << "gridhold: " << run.scriptError() << "\n";
      exitCode = 1;
      return;
    }
    // The run ends as a player quitting would, so a lobby saves its profile.
    run.session().engine.Quit();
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
        // The time and type are already printed, so the other fields follow as key=value. dump()
        // writes them as JSON, which leaves quotes around strings.
        for (auto it = e.begin(); it != e.end(); ++it)
          if (it.key() != "t" && it.key() != "type") std::cout << " " << it.key() << "=" << it.value().dump();
        std::cout << "\n";
      }
    }
    exitCode = 0;
  });
}

}  // namespace gh
