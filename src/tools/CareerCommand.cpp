/*
 * Registers the `career` subcommand and, when the parser reaches it, plays one career and reports
 * it. Option values are parsed into shared storage, checked in the callback and handed to a
 * CareerRun, whose record of each battle is printed as a line as it ends, or within one JSON
 * document at the close. Exit code 2 marks an option out of range, 1 a data folder that could not
 * be made.
 */
#include "tools/CareerCommand.h"

#include <iostream>
#include <memory>

#include "platform/log.h"
#include "tools/CareerRun.h"
#include "tools/CliOptions.h"

namespace gh {

void AddCareerCommand(CLI::App& app, int& exitCode) {
  auto* cmd = app.add_subcommand("career", "Play a whole career from a new profile, lobby and battles, headless");
  // Shared with the callback, which runs during parsing, after this function has returned; the
  // options write into these same objects.
  auto o = std::make_shared<CareerOptions>();
  auto json = std::make_shared<bool>(false);
  cmd->add_option("--card", o->card, "Mode card: 0 grasslands, 1 snowlands, 2 dunes")->check(ZeroToTwo());
  cmd->add_option("--difficulty", o->difficulty, "Difficulty 0-2 (2 is the hardest)")->check(ZeroToTwo());
  AddSeedOption(cmd, o->seed);
  cmd->add_option("--data-dir", o->dataDir, "Folder for the career's save file (default: a fresh temporary one)")
      ->check(DataFolder());
  cmd->add_option("--attempts", o->maxAttempts, "Attempts at one level before the career gives up (1-20)");
  cmd->add_option("--last-level", o->lastLevel, "Level number (1-50) whose victory ends the career");
  cmd->add_flag("--json", *json, "Print one JSON document");
  cmd->callback([o, json, &exitCode] {
    if (o->card < 0 || o->card > 2) {
      std::cerr << "gridhold: --card must be 0, 1 or 2 (got " << o->card << ")\n";
      exitCode = 2;
      return;
    }
    if (o->difficulty < 0 || o->difficulty > 2) {
      std::cerr << "gridhold: --difficulty must be 0, 1 or 2 (got " << o->difficulty << ")\n";
      exitCode = 2;
      return;
    }
    // --attempts and --last-level have no validator above, so this callback is what bounds them.
    if (o->maxAttempts < 1 || o->maxAttempts > 20) {
      std::cerr << "gridhold: --attempts must be from 1 to 20 (got " << o->maxAttempts << ")\n";
      exitCode = 2;
      return;
    }
    if (o->lastLevel < 1 || o->lastLevel > 50) {
      std::cerr << "gridhold: --last-level must be from 1 to 50 (got " << o->lastLevel << ")\n";
      exitCode = 2;
      return;
    }
    SetLogSink([](std::string_view) {});
    CareerRun run(*o);
    // An empty path means the constructor failed to create its temporary folder, as DataFolder()
    // already refuses an empty --data-dir; Run() needs the folder.
    if (run.dataDir().empty()) {
      std::cerr << "gridhold: --data-dir: cannot make a data folder\n";
      exitCode = 1;
      return;
    }
    auto line = [](const nlohmann::json& b) {
      std::cout << b["level"].get<std::string>() << " (card " << b["card"] << ", difficulty " << b["difficulty"]
                << ") attempt " << b["attempt"] << ": " << b["result"].get<std::string>() << ", tower "
                << b["towerHP"].get<float>() << "/" << b["towerMaxHP"].get<float>() << ", kills " << b["kills"] << "/"
                << b["spawned"] << ", coins left " << b["coinsLeft"] << ", cash +" << b["CashGained"]
                << ", experience +" << b["EXPGained"] << ", player level " << b["playerLVL"];
      if (!b["bought"].empty()) {
        std::cout << ", bought:";
        bool first = true;
        for (const auto& x : b["bought"]) std::cout << (first ? " " : "; ") << x.get<std::string>(), first = false;
      }
      // endl flushes, so a piped reader gets each battle as it ends, not at the close.
      std::cout << std::endl;
    };
    // No per-battle callback with --json, so this command prints nothing but the document to
    // standard output.
    nlohmann::json doc = *json ? run.Run() : run.Run(line);
    if (*json) std::cout << doc.dump() << "\n";
    else std::cout << "Career ends: " << doc["end"].get<std::string>() << "\n";
    exitCode = 0;
  });
}

}  // namespace gh
