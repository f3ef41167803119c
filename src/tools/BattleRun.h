#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/AutoPlayer.h"
#include "tools/CliOptions.h"
#include "tools/Script.h"
#include "tools/Session.h"

namespace gh {

// Runs one battle on the headless host and records its timeline.
class BattleRun {
 public:
  // With `autoPlay` the reference player plays the battle. With `fromLobby`
  // the run opens in the lobby, as the game does, instead of the battle.
  // With `newPlayer` the battle takes along only the turret a new player's
  // first purchase in the lobby gives (the shop's first entry).
  explicit BattleRun(const BattleOptions& opts, bool autoPlay = false, bool fromLobby = false, bool newPlayer = false);
  ~BattleRun();
  // Frames until the level ends or, with `untilSeconds` >= 0, until that much
  // game time after the driver's set-up, past the level end if need be (a
  // safety cap ends a stuck run either way). With a script the
  // run goes on through both scenes until the script is done and no battle
  // is left running; false when a script action failed (see scriptError()).
  bool Run(double untilSeconds, ScriptPlayer* script = nullptr);
  const std::string& scriptError() const { return scriptError_; }
  // The reference player plays in this style instead (set before Run).
  void SetPlayerStyle(AutoPlayer::Style style) { player_ = std::make_unique<AutoPlayer>(style); }
  nlohmann::json Summary() const;
  Session& session() { return session_; }
  // While set, told each frame's engine step in milliseconds, after the step.
  void TimeSteps(std::function<void(double)> sink) { stepSink_ = std::move(sink); }

 private:
  BattleOptions opts_;
  std::unique_ptr<AutoPlayer> player_;
  Session session_;
  nlohmann::json events_ = nlohmann::json::array();
  long frames_ = 0;
  std::function<void(double)> stepSink_;
  int pausedFrames_ = 0;  // frames the battle has stood paused after the script ended
  std::string result_ = "UNFINISHED";
  // The driver's figures at the level end, for a run that left the battle.
  nlohmann::json atLevelEnd_;
  std::string scriptError_;
  const void* battle_ = nullptr;
};

}  // namespace gh
