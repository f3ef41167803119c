#include "tools/FirstBattle.h"

#include <algorithm>
#include <vector>

#include "monsters/MonsterController.h"
#include "platform/engine.h"
#include "platform/navmesh_surface.h"
#include "platform/time.h"
#include "tools/AutoPlayer.h"
#include "tools/BattleRun.h"

namespace gh {

namespace {

struct Steps {
  double total = 0, crowd = 0, gameSeconds = 0;
  long frames = 0;
};

// One whole battle; with `timeCrowd` the crowd's part is timed inside each step
// (which costs the step a clock reading or two, a call into JavaScript in wasm).
Steps OneBattle(std::optional<uint64_t> seed, bool timeCrowd) {
  BattleOptions o;
  o.seed = seed.value_or(1);
  BattleRun run(o, false, false, true);
  AutoPlayer::Style one;
  one.maxTurrets = 1;
  one.levelUps = one.ropes = one.hero = false;
  run.SetPlayerStyle(one);
  Steps s;
  double crowdMs = 0;
  NavMeshSurface::crowdStepMs = timeCrowd ? &crowdMs : nullptr;
  run.TimeSteps([&](double ms) {
    const double crowd = crowdMs;
    crowdMs = 0;
    if (Engine::Get().FindObjectsOfType<MonsterController>().empty()) return;
    s.total += ms;
    s.crowd += crowd;
    s.gameSeconds += Time::deltaTime;
    ++s.frames;
  });
  run.Run(-1);
  NavMeshSurface::crowdStepMs = nullptr;
  return s;
}

// The run with the median of `key` among `runs` of the same battle.
template <class Key>
Steps Median(std::optional<uint64_t> seed, int runs, bool timeCrowd, Key key) {
  std::vector<Steps> all;
  for (int i = 0; i < runs; ++i) all.push_back(OneBattle(seed, timeCrowd));
  std::sort(all.begin(), all.end(), [&](const Steps& a, const Steps& b) { return key(a) < key(b); });
  return all[all.size() / 2];
}

}  // namespace

nlohmann::json FirstBattleSteps(std::optional<uint64_t> seed) {
  nlohmann::json out;
  const Steps s = Median(seed, 5, false, [](const Steps& r) { return r.total; });
  const Steps c = Median(seed, 3, true, [](const Steps& r) { return r.crowd; });
  if (s.frames > 0) out["first_battle_step_ms"] = s.total / static_cast<double>(s.frames);
  if (c.frames > 0) out["first_battle_crowd_ms"] = c.crowd / static_cast<double>(c.frames);
  // A page drawing few frames a second steps more game time a frame: per game second compares.
  if (s.gameSeconds > 0) out["first_battle_step_ms_per_game_s"] = s.total / s.gameSeconds;
  if (c.gameSeconds > 0) out["first_battle_crowd_ms_per_game_s"] = c.crowd / c.gameSeconds;
  out["first_battle_frames"] = s.frames;
  return out;
}

}  // namespace gh
