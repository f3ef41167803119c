/*
 * Provides two ways to run the game from the command line: `play` in a window until it closes, and
 * `shot` without one, for a stretch of game time that ends in a PNG. Both collect their options in
 * ViewArgs and pass them through CheckView and LoadScriptArg before a session exists, so a bad
 * option exits with 2 before any scene loads. After that each starts a scene and loops, letting
 * the script act before each frame. A failure while running exits with 1.
 */
#include "tools/PlayCommands.h"

#include <iostream>
#include <memory>

#include "tools/AutoPlayer.h"
#include "app/DesktopKeys.h"
#include "tools/CliOptions.h"
#include "tools/Screenshots.h"
#include "tools/Script.h"
#include "tools/Session.h"
#include "battle/GameManager.h"
#include "platform/camera.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render/input_bridge.h"
#include "platform/render/render.h"
#include "platform/render/window_host.h"

namespace gh {
namespace {

// Options common to both commands. `size` is the text as given; `width` and `height` are valid for
// it only once CheckView has parsed it. `battleFlag` is set by `play` alone, since `shot` chooses
// with its own scene option.
struct ViewArgs {
  BattleOptions battle;
  bool battleFlag = false;
  std::string size = "1280x720";
  std::string script;
  std::string dataDir;
  int width = 1280, height = 720;
};

bool CheckView(ViewArgs& a) {
  if (!ValidateBattleOptions(a.battle)) return false;
  std::string err;
  if (!render::ParseWindowSize(a.size, &a.width, &a.height, &err)) {
    std::cerr << "gridhold: --size must be WIDTHxHEIGHT (got '" << a.size << "'): " << err << "\n";
    return false;
  }
  // Comes last, so a refused option leaves the path as it was, and runs before the callers create
  // their session, so the game starts with the chosen folder. An empty string means the option was
  // not given.
  if (!a.dataDir.empty()) files::SetPersistentDataPath(a.dataDir);
  return true;
}

// No script is a success that leaves `actions` empty; false means a message has been printed and
// the caller exits with 2.
bool LoadScriptArg(const ViewArgs& a, std::vector<ScriptAction>* actions) {
  if (a.script.empty()) return true;
  std::string err;
  if (LoadScript(a.script, actions, &err)) return true;
  std::cerr << "gridhold: --script: " << err << "\n";
  return false;
}

// F12 saves a screenshot into the data folder; the other keys are the game's.
void OnKey(const std::string& key) {
  if (key == "F12") {
    TakeScreenshot(render::SaveScreenshot);
    return;
  }
  OnDesktopKey(key);
}

}  // namespace

void AddPlayCommand(CLI::App& app, int& exitCode) {
  auto* cmd = app.add_subcommand("play", "Play in a window");
  // The parser keeps references to these fields and the callback runs during parsing, after this
  // function has returned, so the lambda shares ownership.
  auto a = std::make_shared<ViewArgs>();
  AddBattleOptions(cmd, a->battle);
  cmd->add_flag("--battle", a->battleFlag, "Go straight into one battle");
  cmd->add_option("--size", a->size, "Window size, WIDTHxHEIGHT");
  cmd->add_option("--script", a->script, "Drive the game with a script of touches")->check(RegularFile());
  cmd->add_option("--data-dir", a->dataDir, "Folder of the save file")->check(DataFolder());
  cmd->callback([a, &exitCode] {
    if (!CheckView(*a)) {
      exitCode = 2;
      return;
    }
    std::vector<ScriptAction> actions;
    if (!LoadScriptArg(*a, &actions)) {
      exitCode = 2;
      return;
    }
    // The order of these locals matters: the input bridge is built on the host, and destruction in
    // reverse takes the bridge down first, then the window, then the session.
    Session session(a->battle.seed);
    render::WindowHost host;
    render::WindowOptions options;
    options.width = a->width;
    options.height = a->height;
    options.audio = true;
    std::string err;
    if (!host.Open(options, &err)) {
      std::cerr << "gridhold: cannot open a window: " << err << "\n";
      exitCode = 1;
      return;
    }
    render::InputBridge input(host, OnKey);
    // The game opens in the lobby; --battle goes straight into the chosen one.
    if (a->battleFlag)
      session.StartBattle(a->battle.card, a->battle.difficulty, a->battle.mainLevel, a->battle.subLevel);
    else session.engine.LoadScene(kLobbyScene);
    // Stays null when there are no actions, and the loop then skips the script. A script that has
    // finished does not end the game; closing the window does.
    std::unique_ptr<ScriptPlayer> script;
    if (!actions.empty())
      script = std::make_unique<ScriptPlayer>(
          actions, [](const std::string& path, std::string* e) { return render::SaveScreenshot(path, e); });
    bool announced = false;
    while (true) {
      // Ticks ahead of the frame, so what the script does is there for that frame to handle. False
      // means the script failed, not that it is finished.
      if (script && !script->Tick()) {
        std::cerr << "gridhold: " << script->error() << "\n";
        exitCode = 1;
        return;
      }
      // The host returns false when the window is done, which is the normal way out and exits with
      // 0.
      if (!host.Frame()) break;
      // After one frame the scene has started (the lobby has read its profile):
      // a program driving the game waits for this line, not for a guessed delay.
      if (!announced) {
        std::cerr << "gridhold: ready" << std::endl;
        announced = true;
      }
    }
    exitCode = 0;
  });
}

// Runs the game without a window, steps it to the wanted moment and renders once. Scene and player
// names are checked in the callback, so a wrong one is reported with the value given.
void AddShotCommand(CLI::App& app, int& exitCode) {
  auto* cmd = app.add_subcommand("shot", "Render one frame of a scene to a PNG");
  auto a = std::make_shared<ViewArgs>();
  auto scene = std::make_shared<std::string>("battle");
  auto at = std::make_shared<double>(5.0);
  auto out = std::make_shared<std::string>();
  auto player = std::make_shared<std::string>("none");
  AddBattleOptions(cmd, a->battle);
  cmd->add_option("--scene", *scene, "lobby or battle");
  cmd->add_option("--at", *at, "Game seconds after the scene starts loading")->check(GameSeconds());
  cmd->add_option("--size", a->size, "Image size, WIDTHxHEIGHT");
  cmd->add_option("--script", a->script, "Drive the game with a script of touches first")->check(RegularFile());
  cmd->add_option("--player", *player, "Who plays: none or auto");
  cmd->add_option("--data-dir", a->dataDir, "Folder of the save file")->check(DataFolder());
  cmd->add_option("--out", *out, "PNG file to write")->required();
  cmd->callback([a, scene, at, out, player, &exitCode] {
    if (!CheckView(*a)) {
      exitCode = 2;
      return;
    }
    if (*scene != "battle" && *scene != "lobby") {
      std::cerr << "gridhold: --scene must be lobby or battle (got '" << *scene << "')\n";
      exitCode = 2;
      return;
    }
    if (*at < 0) {
      std::cerr << "gridhold: --at must not be negative\n";
      exitCode = 2;
      return;
    }
    if (*player != "none" && *player != "auto") {
      std::cerr << "gridhold: --player must be none or auto (got '" << *player << "')\n";
      exitCode = 2;
      return;
    }
    std::vector<ScriptAction> actions;
    if (!LoadScriptArg(*a, &actions)) {
      exitCode = 2;
      return;
    }
    SetLogSink([](std::string_view) {});
    Session session(a->battle.seed);
    ResetProcessState();
    // There is no window to supply a size, so it is set here, before the scene loads and can lay
    // itself out by it.
    Camera::SetScreenSize({a->width, a->height});
    if (*scene == "battle")
      session.StartBattle(a->battle.card, a->battle.difficulty, a->battle.mainLevel, a->battle.subLevel);
    else session.engine.LoadScene(kLobbyScene);
    int w = a->width, h = a->height;
    // Pictures the script asks for use the same size as the final one.
    ScriptPlayer script(actions,
                        [w, h](const std::string& path, std::string* e) { return render::RenderToPng(w, h, path, e); });
    std::unique_ptr<AutoPlayer> autoPlayer;
    if (*player == "auto") autoPlayer = std::make_unique<AutoPlayer>();
    // Time is measured from here, so `--at` does not depend on what the clock read before.
    double start = Time::time;
    // The small allowance absorbs rounding in the summed frame times: with `--at 5`, a clock at
    // 4.9999995 counts as there and no extra frame is played. An unfinished script keeps the loop
    // going past that moment, so the picture can be later than asked.
    while (Time::time - start + 1e-6 < *at || !script.done()) {
      if (!script.Tick()) {
        std::cerr << "gridhold: " << script.error() << "\n";
        exitCode = 1;
        return;
      }
      if (autoPlayer) autoPlayer->Tick();
      session.host.Frame();
      // Gives up on a script that does not finish: with `--at 5` the loop ends once more than 3605
      // game seconds have passed. The picture is still written and the exit code is still 0.
      if (Time::time - start > *at + 3600) break;
    }
    std::string err;
    if (!render::RenderToPng(w, h, *out, &err)) {
      std::cerr << "gridhold: cannot render '" << *out << "': " << err << "\n";
      exitCode = 1;
      return;
    }
    exitCode = 0;
  });
}

}  // namespace gh
