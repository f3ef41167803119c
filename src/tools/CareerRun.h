#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace gh {

struct CareerOptions {
  int card = 0;
  int difficulty = 0;
  std::optional<uint64_t> seed;
  std::string dataDir;   // empty: a fresh folder of its own, removed at the end
  int maxAttempts = 10;  // a level lost this often ends the career
  int lastLevel = 50;    // the career ends once this level of its card is won
  int maxBattles = 400;  // a safety cap
};

// A whole career from a new profile: the lobby and battle scenes in turn, the
// lobby player shopping between battles and the reference player fighting
// them, one process-wide run of the game.
class CareerRun {
 public:
  explicit CareerRun(CareerOptions opts);
  ~CareerRun();
  // Plays to the end; `onBattle` sees each battle's record as it ends.
  nlohmann::json Run(const std::function<void(const nlohmann::json&)>& onBattle = {});
  const std::string& dataDir() const { return dataDir_; }

 private:
  CareerOptions opts_;
  std::string dataDir_;
  bool ownDir_ = false;
};

}  // namespace gh
