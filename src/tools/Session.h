#pragma once
#include <cstdint>
#include <optional>

#include "platform/engine.h"
#include "platform/headless.h"
#include "shared/SceneChange.h"

namespace gh {

// The game's scenes on the headless host: what tests and tools run.
class Session {
 public:
  explicit Session(std::optional<uint64_t> seed = std::nullopt, float dt = 1.0f / 60.0f);
  ~Session();
  Engine engine;
  HeadlessHost host;

  // Sets the play selection and loads the battle scene at once.
  void StartBattle(int card, int difficulty, int mainLevel, int subLevel);
};

// content::ResetRun(), under the name the tools and tests call.
void ResetProcessState();

// A battle started without the lobby takes the first turrets of the list.
void EquipDefaultTurrets();

}  // namespace gh
