/*
 * Runs the battle scene on a headless session until its generator reports the field done, then
 * turns the generator's state into JSON or into timing medians. GenerateField and BenchGeneration
 * each build their own session, reset the process state and hand over to RunToFill, which holds
 * the frame loop and its failure cases. The generator is reached through a static instance and is
 * not owned here, so its results are copied out while the session still lives. The gen command
 * prints GenerateField's JSON as it is or passes it to PrintMap, so both outputs come from the
 * same data.
 */
#include "tools/GenCommand.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/Session.h"
#include "generation/ProceduralGeneration.h"
#include "platform/log.h"
#include "platform/navmesh_surface.h"

namespace gh {
namespace {

// Far more frames than any generation takes; a stuck one still ends.
constexpr long kMaxFrames = 2'000'000;

// Rounds to the nearest integer instead of cutting off, so a position of 19.9999 becomes 20 and
// not 19. PrintMap finds tiles by exact integer keys and would miss one that is off by one.
int Cell(float v) { return static_cast<int>(std::lround(v)); }
nlohmann::json Point(const glm::vec3& p) { return nlohmann::json::array({Cell(p.x), Cell(p.z)}); }

// Runs the battle scene until its generator has filled the field.
ProceduralGeneration* RunToFill(Session& session, const BattleOptions& opts, long* frames, std::string* error) {
  // The scene has to be started first: the instance read next is the generator of this battle.
  session.StartBattle(opts.card, opts.difficulty, opts.mainLevel, opts.subLevel);
  ProceduralGeneration* gen = ProceduralGeneration::instance.get();
  if (!gen) {
    *error = "the battle scene has no battlefield generator";
    return nullptr;
  }
  *frames = 0;
  // Frames are counted from 0, and a field already done at the start costs none.
  while (!gen->over && *frames < kMaxFrames) {
    session.host.Frame();
    ++*frames;
    // A frame can destroy the generator, so this is asked before the loop condition reads `over`
    // again.
    if (!gen->IsAlive()) {
      *error = "the battlefield generator was destroyed before the field was done";
      return nullptr;
    }
  }
  // The loop also ends at the frame cap, and only `over` tells the two endings apart. A field
  // finished on the very last allowed frame still counts as done.
  if (!gen->over) {
    *error = "the field was not done after " + std::to_string(*frames) + " frames";
    return nullptr;
  }
  return gen;
}

// Takes its own copy, so sorting leaves the caller's order alone. An even count averages the two
// middle values: 4, 1, 3, 2 gives 2.5. No values give 0, as when every bench run failed.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A top-down sketch of the field: road in box-drawing glyphs, fill by template
// (. plain ground, 1-9, * for 10).
void PrintMap(const nlohmann::json& r) {
  const int w = r["width"], h = r["height"];
  std::map<std::pair<int, int>, std::string> cells;
  for (const auto& f : r["fill"]) {
    const int t = f["template"];
    cells[{f["x"].get<int>(), f["z"].get<int>()}] = t == 0 ? "." : (t < 10 ? std::to_string(t) : "*");
  }
  // Road goes in after the fill, so it replaces the fill glyph where both name the same cell.
  for (const auto& u : r["units"]) {
    const int type = u["tileType"], angle = u["tileAngle"];
    std::string c = "\u253C";  // cross
    // Type 2 is a straight piece, upright at angle 0 and level at any other. Type 3 is a corner,
    // with one glyph for each quarter turn; any other type keeps the cross.
    if (type == 2) c = angle == 0 ? "\u2502" : "\u2500";
    if (type == 3) c = angle == 0 ? "\u2518" : angle == 90 ? "\u2514" : angle == 180 ? "\u250C" : "\u2510";
    cells[{u["x"].get<int>(), u["z"].get<int>()}] = c;
  }
  // Width and height count tiles to each side of the centre: a width of 2 draws five columns, x
  // from -20 to 20. Rows run from high z to low, which puts +z at the top.
  for (int z = h; z >= -h; --z) {
    std::string row;
    for (int x = -w; x <= w; ++x) {
      auto it = cells.find({x * 10, z * 10});
      row += it == cells.end() ? " " : it->second;
    }
    std::cout << "  " << row << "\n";
  }
}

}  // namespace

// `*result` is written only on success; on failure RunToFill has filled `*error` and the result
// stays untouched. Without a capture point the generator's initial position stands in for it.
bool GenerateField(const BattleOptions& opts, nlohmann::json* result, std::string* error) {
  Session session(opts.seed);
  ResetProcessState();
  long frames = 0;
  ProceduralGeneration* gen = RunToFill(session, opts, &frames, error);
  if (!gen) return false;

  nlohmann::json units = nlohmann::json::array();
  for (const Unit& u : gen->units)
    units.push_back({{"x", Cell(u.pos.x)},
                     {"z", Cell(u.pos.z)},
                     {"tileType", u.tileType},
                     {"tileAngle", u.tileAngle},
                     {"name", u.name},
                     {"dir", u.dir}});
  nlohmann::json fill = nlohmann::json::array();
  // The template list runs parallel to the tiles by index, so an empty slot is skipped without
  // shifting the ones after it. A tile with no template recorded gets -1.
  for (size_t i = 0; i < gen->fillUpTiles.size(); ++i) {
    const Ref<GameObject>& tile = gen->fillUpTiles[i];
    if (!tile) continue;
    const glm::vec3 p = tile->transform.position();
    const int k = i < gen->stats.fillTemplates.size() ? gen->stats.fillTemplates[i] : -1;
    fill.push_back({{"x", Cell(p.x)}, {"z", Cell(p.z)}, {"template", k}});
  }
  nlohmann::json endPoints = nlohmann::json::array();
  for (const glm::vec3& p : gen->endPoints) endPoints.push_back(Point(p));
  nlohmann::json spawnPoints = nlohmann::json::array();
  // Inactive or absent spawn points are left out, so the list holds none, one or two entries.
  for (const Ref<GameObject>& s : {gen->spawnPoint1, gen->spawnPoint2})
    if (s && s->activeInHierarchy()) spawnPoints.push_back(Point(s->transform.position()));

  *result = {
      {"width", gen->width},
      {"height", gen->height},
      {"xScale", gen->xScale},
      {"yScale", gen->yScale},
      {"units", units},
      {"fill", fill},
      {"endPoints", endPoints},
      {"spawnPoints", spawnPoints},
      {"capturePoint", gen->capturePoint ? Point(gen->capturePoint->transform.position()) : Point(gen->initialPos)},
      {"playerPosFill", Point(gen->playerPosFill)},
      {"frames", frames},
      {"restarts", gen->stats.restarts},
      {"progress", gen->progress}};
  return true;
}

// Each run has a seed of its own from 1000 up and takes the cards in turn, so the default nine
// runs play each card three times. The seeds are fixed to keep one bench comparable with the next.
GenerationBenchFigures BenchGeneration(int runs) {
  GenerationBenchFigures out;
  std::vector<double> gen, monsters, hero, bakes;
  for (int i = 0; i < runs; ++i) {
    BattleOptions opts;
    opts.card = i % 3;
    opts.mainLevel = 5;
    opts.subLevel = 1;
    opts.seed = static_cast<uint64_t>(1000 + i);
    Session session(opts.seed);
    ResetProcessState();
    // The bakes timed whole, side by side, rather than only their start.
    NavMeshSurface::bakeInBackground = false;
    long frames = 0;
    std::string error;
    ProceduralGeneration* g = RunToFill(session, opts, &frames, &error);
    if (!g) {
      Log("generation bench: " + error);
      // A failed run adds to none of the lists, which keeps them equally long; `out.runs` then
      // comes out lower than `runs`.
      continue;
    }
    const double m = g->nav1 ? g->nav1->lastBakeMs() : 0, h = g->nav2 ? g->nav2->lastBakeMs() : 0;
    // The compute time includes the bakes, so they are taken off: 50 ms with 30 ms of bakes leaves
    // 20.
    gen.push_back(g->stats.computeMs - g->stats.bakesMs);
    monsters.push_back(m);
    hero.push_back(h);
    bakes.push_back(g->stats.bakesMs);
  }
  // The flag is static and outlives the sessions, so it is set back for whatever runs next, also
  // after failed runs.
  NavMeshSurface::bakeInBackground = true;
  // Each median is taken by itself, so the four figures may come from different runs.
  out.generation_ms = Median(gen);
  out.bake_monster_ms = Median(monsters);
  out.bake_hero_ms = Median(hero);
  out.bakes_ms = Median(bakes);
  out.runs = static_cast<int>(gen.size());
  return out;
}

void AddGenCommand(CLI::App& app, int& exitCode) {
  auto* cmd = app.add_subcommand("gen", "Generate a battlefield headless and print it");
  struct Args {
    BattleOptions battle;
    bool json = false;
  };
  // Shared with the callback because the parser writes into these fields and calls back only after
  // this function has returned. `exitCode` is held by reference and must live as long.
  auto args = std::make_shared<Args>();
  AddBattleOptions(cmd, args->battle);
  cmd->add_flag("--json", args->json, "Print one JSON document");
  cmd->callback([args, &exitCode] {
    if (!ValidateBattleOptions(args->battle)) {
      exitCode = 2;
      return;
    }
    // Drops the log lines from here on; the sink stays in place when the callback returns.
    SetLogSink([](std::string_view) {});
    nlohmann::json r;
    std::string error;
    if (!GenerateField(args->battle, &r, &error)) {
      std::cerr << "gridhold gen: " << error << "\n";
      exitCode = 1;
      return;
    }
    if (args->json) {
      std::cout << r.dump() << "\n";
    } else {
      std::cout << "Field " << r["xScale"] << " x " << r["yScale"] << ", level " << args->battle.level << ", card "
                << args->battle.card << ", difficulty " << args->battle.difficulty << ": " << r["units"].size()
                << " road tiles, " << r["fill"].size() << " fill tiles, " << r["endPoints"].size() << " road(s), "
                << r["restarts"] << " restart(s), " << r["frames"] << " frames\n";
      PrintMap(r);
    }
    exitCode = 0;
  });
}

}  // namespace gh
