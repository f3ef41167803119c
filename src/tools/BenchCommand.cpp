#include "tools/BenchCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <filesystem>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/Tutorial.h"
#include "platform/files.h"
#include "platform/safe_file.h"
#include "tools/BattleRun.h"
#include "tools/CareerRun.h"
#include "tools/FirstBattle.h"
#include "tools/GenCommand.h"
#include "battle/GameManager.h"
#include "battle/Tower.h"
#include "battle/BattleFeedback.h"
#include "monsters/MonsterController.h"
#include "battle/GoldManager.h"
#include "monsters/MonsterController.h"
#include "defenders/TurretSpawn.h"
#include "generation/ProceduralGeneration.h"
#include "platform/engine.h"
#include "tools/SaveBench.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/log.h"
#include "platform/navmesh_surface.h"
#include "platform/render/render.h"
#include "platform/time.h"

namespace gh {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
  return v[i];
}

BattleOptions WorstCase() {
  BattleOptions o;
  o.card = 2;
  o.difficulty = 2;
  o.level = "5-10";
  o.mainLevel = 5;
  o.subLevel = 10;
  o.seed = 7;
  return o;
}

// Thirty turrets on open cells nearest the road, paid for like any placement.
void PlaceTurrets(int count) {
  auto* menu = Engine::Get().FindObjectOfType<TurretSpawn>();
  auto* gen = Engine::Get().FindObjectOfType<ProceduralGeneration>();
  GoldManager* gold = GoldManager::instance.get();
  if (!menu || !gen || !gold || menu->turrets.empty()) return;
  gold->UpdateGoldCount(1000000);
  std::vector<glm::vec3> road;
  for (const auto& u : gen->units) road.push_back(u.pos);
  std::vector<std::pair<float, glm::vec3>> cells;
  for (int x = -gen->width + 1; x < gen->width; ++x)
    for (int z = -gen->height + 1; z < gen->height; ++z) {
      glm::vec3 c(x * 10.0f, 0, z * 10.0f);
      float nearest = 1e9f;
      for (const glm::vec3& r : road) nearest = std::min(nearest, glm::length(r - c));
      if (nearest > 1.0f) cells.push_back({nearest, c});
    }
  std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int i = 0; i < count && i < static_cast<int>(cells.size()); ++i) {
    menu->point = cells[i].second;
    menu->SpawnTurret(i % static_cast<int>(menu->turrets.size()));
  }
}

// Apart so that an instruction profile can count the measured frames alone
// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(HeadlessHost& host) { host.Frame(); }

// The heaviest battle: last level, hardest difficulty, dunes, with 40 monsters
// alive, 30 turrets firing and their projectiles in flight.
void BattleFrame(nlohmann::json& out) {
  BattleRun run(WorstCase());
  run.Run(0.5);
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  gm->STOP = true;  // hold the waves; the bench places its own crowd
  PlaceTurrets(30);
  for (int i = 0; i < 40; ++i) gm->CreateMonster(15 + i % 9);
  for (int i = 0; i < 120; ++i) run.session().host.Frame();
  // The crowd's own step, timed inside the same frames: the floor under the
  // frame, and the ratio is what the game's own code adds to it.
  std::vector<double> frames, crowd;
  double crowdMs = 0;
  NavMeshSurface::crowdStepMs = &crowdMs;
  for (int i = 0; i < 600; ++i) {
    crowdMs = 0;
    auto t0 = Clock::now();
    MeasuredFrame(run.session().host);
    frames.push_back(Ms(Clock::now() - t0));
    crowd.push_back(crowdMs);
  }
  NavMeshSurface::crowdStepMs = nullptr;
  out["battle_frame_median_ms"] = Percentile(frames, 0.5);
  out["crowd_ms"] = Percentile(crowd, 0.5);
  if (Percentile(crowd, 0.5) > 0) out["battle_frame_over_crowd"] = Percentile(frames, 0.5) / Percentile(crowd, 0.5);
  out["battle_contacts"] = Physics::contactCount();
  out["battle_frame_p99_ms"] = Percentile(frames, 0.99);
}

// A whole 5-10 battle without a player, as fast as it runs. It lasts a tenth
// of a second, so one run is at the mercy of whatever else the machine does:
// the median of three.
void BattleSpeedup(nlohmann::json& out) {
  std::vector<double> speedups;
  for (int i = 0; i < 3; ++i) {
    BattleRun run(WorstCase());
    auto t0 = Clock::now();
    run.Run(-1);
    double wall = Ms(Clock::now() - t0) / 1000.0;
    double game = run.Summary()["gameSeconds"].get<double>();
    if (wall > 0) speedups.push_back(game / wall);
  }
  if (!speedups.empty()) out["battle_speedup"] = Percentile(speedups, 0.5);
}

// A full battle drawn offscreen at 1280 x 720, with every kind of feedback showing.
void RenderFps(nlohmann::json& out) {
  BattleRun run(WorstCase());
  Camera::SetScreenSize({1280, 720});
  run.Run(0.5);
  if (GameManager* gm = GameManager::instance.get()) {
    gm->STOP = true;
    for (int i = 0; i < 40; ++i) gm->CreateMonster(15 + i % 9);
  }
  for (int i = 0; i < 120; ++i) run.session().host.Frame();
  // Every kind of feedback showing: the tower just struck (shake, red edge,
  // its number), a number and a flash on every monster, bursts and coins in flight.
  if (GameManager* gm = GameManager::instance.get())
    if (Tower* t = gm->tower.get()) t->DamageCheck(1);
  if (BattleFeedback* feedback = BattleFeedback::instance.get()) {
    int n = 0;
    for (MonsterController* m : Engine::Get().FindObjectsOfType<MonsterController>()) {
      feedback->MonsterHit(*m, 25);
      if (n++ % 3 == 0) feedback->MonsterKilled(*m, 5);
    }
  }
  for (int i = 0; i < 6; ++i) run.session().host.Frame();
  std::string err;
  double fps = render::MeasureRenderFps(1280, 720, 3.0, &err);
  if (fps > 0) out["render_fps"] = fps;
  // llvmpipe draws with this many threads (all cores when unset): the figure means little without it.
  const char* threads = std::getenv("LP_NUM_THREADS");
  out["render_threads"] = threads && *threads ? std::string(threads) : std::string("default");
  render::ShutdownOffscreen();
}

double CurrentRssMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Lobby and the heaviest battle, there and back four times, with the resident
// memory after each trip: what a trip leaves behind shows as growth from the
// second trip on (the first one fills the caches that stay).
// With `render`, a 1280 x 720 frame is drawn offscreen twice a second of game
// time, so the renderer's caches (meshes, sprites, glyphs, icons) take part.
void RoundTrips(nlohmann::json& out, bool render) {
  std::error_code ec;
  const auto dir = std::filesystem::temp_directory_path(ec) / ("gridhold-trips-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir, ec);
  // The profile's path follows the data folder until the reset at the end.
  ResetProcessState();
  files::SetPersistentDataPath(dir);
  Tutorial::dontPlayTutorial = true;
  nlohmann::json rss = nlohmann::json::array();
  std::vector<uint8_t> pixels;
  std::string err;
  bool drawn = render;
  {
    Session session(7);
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        session.host.Frame();
        if (drawn && i % 30 == 29 && !render::RenderToPixels(1280, 720, &pixels, &err)) drawn = false;
      }
    };
    if (render) Camera::SetScreenSize({1280, 720});
    for (int trip = 0; trip < 4; ++trip) {
      session.engine.LoadScene(kLobbyScene);
      frames(60);
      session.StartBattle(2, 2, 5, 10);
      frames(60 * 120);
      rss.push_back(std::round(CurrentRssMb() * 10) / 10);
    }
    session.engine.LoadScene(kLobbyScene);
    session.host.Frames(2);
  }
  if (render) render::ShutdownOffscreen();
  ResetProcessState();
  std::filesystem::remove_all(dir, ec);
  if (!render) {
    out["roundtrip_rss_mb"] = rss;
  } else if (drawn) {
    out["roundtrip_render_rss_mb"] = rss;
  } else {
    out["roundtrip_render_error"] = err.empty() ? "no frame could be drawn" : err;
  }
}

// One card-0, difficulty-0 career from a new profile, lobby and battles, in a
// folder of its own. A career takes seconds, so it runs once.
void CareerSeconds(nlohmann::json& out) {
  CareerOptions o;
  o.seed = 7;
  CareerRun run(o);
  auto t0 = Clock::now();
  nlohmann::json doc = run.Run();
  out["career_seconds"] = Ms(Clock::now() - t0) / 1000.0;
  out["career_battles"] = doc["battles"].size();
}

double PeakRssMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace

void AddBenchCommand(CLI::App& app, int& exitCode) {
  auto* cmd = app.add_subcommand("bench", "Measure speed and memory figures");
  auto json = std::make_shared<bool>(false);
  auto only = std::make_shared<std::string>();
  cmd->add_flag("--json", *json, "Print one JSON document");
  auto record = std::make_shared<std::string>();
  cmd->add_option("--record", *record, "Also write the profile that the save figures use to this file");
  cmd->add_option("--only", *only,
                  "Comma list of parts to measure: save, generation, battle, speedup, first-battle, render, "
                  "roundtrips, roundtrips-render, career")
      ->check(CommaListOf({"save", "generation", "battle", "speedup", "first-battle", "render", "roundtrips",
                           "roundtrips-render", "career"}));
  auto seed = std::make_shared<std::optional<uint64_t>>();
  AddSeedOption(cmd, *seed);
  cmd->callback([json, only, record, seed, &exitCode] {
    auto want = [&](const char* part) {
      return only->empty() || ("," + *only + ",").find(std::string(",") + part + ",") != std::string::npos;
    };
    SetLogSink([](std::string_view) {});
    nlohmann::json out = nlohmann::json::object();
    if (want("save")) {
      std::error_code ec;
      auto dir = std::filesystem::temp_directory_path(ec) / ("gridhold-bench-" + std::to_string(::getpid()));
      SaveBenchFigures save = MeasureSave(dir);
      std::filesystem::remove_all(dir, ec);
      out["encode_us"] = save.encode_us;
      out["decode_us"] = save.decode_us;
      out["save_ms"] = save.save_ms;
      out["load_ms"] = save.load_ms;
      if (!record->empty()) {
        std::string why;
        if (!files::WriteFile(*record, save.record, &why)) {
          std::cerr << "gridhold: --record: cannot write '" << *record << "': " << why << "\n";
          exitCode = 1;
          return;
        }
      }
    }
    if (want("generation")) {
      GenerationBenchFigures gen = BenchGeneration();
      out["generation_ms"] = gen.generation_ms;
      out["bake_monster_ms"] = gen.bake_monster_ms;
      out["bake_hero_ms"] = gen.bake_hero_ms;
      out["bakes_ms"] = gen.bakes_ms;
    }
    if (want("battle")) BattleFrame(out);
    if (want("speedup")) BattleSpeedup(out);
    if (want("first-battle")) out.update(FirstBattleSteps(*seed));
    if (want("render")) RenderFps(out);
    if (want("roundtrips")) RoundTrips(out, false);
    if (want("roundtrips-render")) RoundTrips(out, true);
    out["peak_rss_mb"] = PeakRssMb();
    // Last, after the peak figure above.
    if (want("career")) CareerSeconds(out);
    if (*json) {
      std::cout << out.dump() << "\n";
    } else {
      for (auto it = out.begin(); it != out.end(); ++it) std::cout << it.key() << ": " << it.value() << "\n";
    }
    exitCode = 0;
  });
}

}  // namespace gh
