#pragma once
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace gh {

// The first battle a new player meets (1-1, the lowest difficulty, the one
// turret the lobby's first purchase gives), whole: the engine's mean step over
// the frames with monsters on the field, and the same per game second, which the
// browser test sets the page's beside (a page's clock is too coarse to time one frame).
// The crowd's own part (the navigation library) comes with it, from runs of
// its own. The battle's steps add up to a few milliseconds, at the mercy of
// whatever else the machine does: the run with the median total of five (the
// crowd's: of three), each the same battle; and, steadier, the
// median of the five for each stretch of frames, added up
// (first_battle_step_steady_ms). The desktop's bench and the
// browser test's (src/app/web/WebBench.cpp) run this same code.
nlohmann::json FirstBattleSteps(std::optional<uint64_t> seed);

}  // namespace gh
