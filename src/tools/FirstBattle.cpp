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
  std::vector<double> frameMs;  // each counted frame's step, in order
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
    s.frameMs.push_back(ms);
    s.crowd += crowd;
    s.gameSeconds += Time::deltaTime;
    ++s.frames;
  });
  run.Run(-1);
  NavMeshSurface::crowdStepMs = nullptr;
  return s;
}

// The same battle `runs` times, sorted by `key`.
template <class Key>
std::vector<Steps> Runs(std::optional<uint64_t> seed, int runs, bool timeCrowd, Key key) {
  std::vector<Steps> all;
  for (int i = 0; i < runs; ++i) all.push_back(OneBattle(seed, timeCrowd));
  std::sort(all.begin(), all.end(), [&](const Steps& a, const Steps& b) { return key(a) < key(b); });
  return all;
}

// The battle's frames in stretches of kStretch, each stretch's median over runs
// of the same battle, added up. Whatever else the machine does only ever
// slows a stretch, and rarely the same stretch in most runs, so this is far
// less moved by it than any one run's total; a median (not the fastest) of
// readings also keeps a coarse clock's rounding from counting as speed.
// Negative when the runs did not play the same frames.
constexpr size_t kStretch = 30;
double SteadyTotal(const std::vector<Steps>& runs) {
  const size_t frames = runs[0].frameMs.size();
  for (const Steps& r : runs)
    if (r.frameMs.size() != frames) return -1;
  double total = 0;
  std::vector<double> stretch(runs.size());
  for (size_t begin = 0; begin < frames; begin += kStretch) {
    const size_t end = std::min(frames, begin + kStretch);
    for (size_t r = 0; r < runs.size(); ++r) {
      stretch[r] = 0;
      for (size_t i = begin; i < end; ++i) stretch[r] += runs[r].frameMs[i];
    }
    std::nth_element(stretch.begin(), stretch.begin() + static_cast<std::ptrdiff_t>(stretch.size() / 2), stretch.end());
    total += stretch[stretch.size() / 2];
  }
  return total;
}

}  // namespace

nlohmann::json FirstBattleSteps(std::optional<uint64_t> seed) {
  nlohmann::json out;
  const std::vector<Steps> steps = Runs(seed, 5, false, [](const Steps& r) { return r.total; });
  const Steps& s = steps[steps.size() / 2];
  const Steps c = Runs(seed, 3, true, [](const Steps& r) { return r.crowd; })[1];
  if (s.frames > 0) out["first_battle_step_ms"] = s.total / static_cast<double>(s.frames);
  if (const double steady = SteadyTotal(steps); s.frames > 0 && steady >= 0)
    out["first_battle_step_steady_ms"] = steady / static_cast<double>(s.frames);
  if (c.frames > 0) out["first_battle_crowd_ms"] = c.crowd / static_cast<double>(c.frames);
  // A page drawing few frames a second steps more game time a frame: per game second compares.
  if (s.gameSeconds > 0) out["first_battle_step_ms_per_game_s"] = s.total / s.gameSeconds;
  if (c.gameSeconds > 0) out["first_battle_crowd_ms_per_game_s"] = c.crowd / c.gameSeconds;
  out["first_battle_frames"] = s.frames;
  return out;
}

}  // namespace gh
