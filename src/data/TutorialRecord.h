#pragma once
// How far a player got through the guided first steps, kept in
// "tutorial.json" beside the profile (player.save's format is fixed), so that
// a game quit or reloaded part-way takes them up again at its next start.
#include <filesystem>

namespace gh {

struct TutorialRecord {
  static constexpr const char* kFileName = "tutorial.json";
  enum class Stage {
    None,    // no record, finished, or not readable: nothing to take up
    Lobby,   // the lobby's steps, at `lobbyStep`
    Battle,  // the lobby's steps done, the first battle's still to come
  };
  struct State {
    Stage stage = Stage::None;
    int lobbyStep = 0;  // the step the lobby's sequence waited for, 1 to 9
  };

  static std::filesystem::path Path();
  // A damaged file is kept aside (and told on screen) and reads as None.
  static State Load();
  // Each false when the file could not be written (logged): the steps go on,
  // only a restart would not find them.
  static bool SaveLobbyStep(int step);
  static bool SaveBattleToCome();
  static bool SaveFinished();
  // Process-wide: reset by ResetRun(). Whether a damaged file that
  // could not be kept aside stops every write this run.
  static void ResetProcessState();
};

}  // namespace gh
