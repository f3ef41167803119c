#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/AutoPlayer.h"
#include "tools/CliOptions.h"
#include "tools/Session.h"

namespace gh {

// Runs one battle on the headless host and records its timeline.
class BattleRun {
 public:
  // With `autoPlay` the reference player plays the battle.
  explicit BattleRun(const BattleOptions& opts, bool autoPlay = false);
  ~BattleRun();
  // Frames until the level ends, or `untilSeconds` of game time after the
  // driver's set-up (negative: no limit but a safety cap).
  void Run(double untilSeconds);
  nlohmann::json Summary() const;
  Session& session() { return session_; }

 private:
  BattleOptions opts_;
  std::unique_ptr<AutoPlayer> player_;
  Session session_;
  nlohmann::json events_ = nlohmann::json::array();
  long frames_ = 0;
  std::string result_ = "UNFINISHED";
};

}  // namespace gh
