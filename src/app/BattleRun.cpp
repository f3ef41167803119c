/*
 * Plays one battle frame by frame and turns it into JSON. The constructor hooks the timeline and
 * starts the battle, Run steps frames until the battle ends or a limit is met, and Summary reads
 * the totals. The sink joins them: it fills events_, and its levelEnd event sets result_, which
 * stops Run.
 */
#include "app/BattleRun.h"

#include <cmath>

#include "battle/GameManager.h"
#include "battle/Timeline.h"
#include "battle/Tower.h"
#include "platform/log.h"

namespace gh {
namespace {
// Keeps four decimals: 1.23456 becomes 12346 / 10000 = 1.2346.
double Rounded(double t) { return std::round(t * 10000.0) / 10000.0; }

double SinceSetUp() {
  GameManager* gm = GameManager::instance.get();
  return gm ? Time::time - gm->setUpTime : 0.0;
}
}  // namespace

BattleRun::BattleRun(const BattleOptions& opts) : opts_(opts), session_(opts.seed) {
  ResetProcessState();
  Timeline::sink = [this](const TimelineEvent& e) {
    nlohmann::json j = {{"t", Rounded(SinceSetUp())}, {"type", e.type}};
    if (e.type == "cue") j["cue"] = e.a;
    if (e.type == "wave") j["wave"] = e.a;
    if (e.type == "kill") j["kind"] = e.a;
    if (e.type == "spawn") {
      j["kind"] = e.a;
      j["spawn"] = e.b;
      j["hp"] = e.hp;
      j["speed"] = e.speed;
      j["gold"] = e.gold;
      j["damage"] = e.damage;
    }
    if (e.type == "popup") j["text"] = e.text;
    if (e.type == "levelEnd") {
      j["result"] = e.text;
      result_ = e.text;
    }
    events_.push_back(std::move(j));
  };
  // Comes last, so that events reported while the battle starts already reach the sink.
  session_.StartBattle(opts.card, opts.difficulty, opts.mainLevel, opts.subLevel);
}

// The sink holds this object's address, so it must not outlive it.
BattleRun::~BattleRun() { Timeline::sink = nullptr; }

void BattleRun::Run(double untilSeconds) {
  // A safety cap far beyond any real battle, so a stuck run still ends.
  const long kMaxFrames = 60L * 60 * 120;
  // frames_ is a member, so the cap of 432,000 counts over repeated calls, and a later call goes
  // on where the last one stopped.
  for (; frames_ < kMaxFrames; ++frames_) {
    if (result_ != "UNFINISHED") break;
    GameManager* gm = GameManager::instance.get();
    // A negative limit means none. The small margin lets 9.9999999 count as 10.
    if (untilSeconds >= 0 && gm && gm->isActiveAndEnabled() && SinceSetUp() + 1e-6 >= untilSeconds) break;
    session_.host.Frame();
  }
}

nlohmann::json BattleRun::Summary() const {
  GameManager* gm = GameManager::instance.get();
  Tower* tower = gm ? gm->tower.get() : nullptr;
  nlohmann::json j = {
      {"card", opts_.card},
      {"difficulty", opts_.difficulty},
      {"level", opts_.level},
      {"result", result_},
      {"gameSeconds", Rounded(SinceSetUp())},
      {"frames", frames_},
      {"waveCount", gm ? gm->waveCount : 0},
      {"monsterDifficultyMul", gm ? gm->monsterDifficultyMul : 0},
      {"EXPGained", gm ? gm->EXPGained : 0},
      {"CashGained", gm ? gm->CashGained : 0},
      {"towerHP", tower ? tower->currentHP : 0.0f},
      {"towerMaxHP", tower ? tower->hitPoints : 0.0f},
      {"gunPartsDiscovered", gm ? gm->gunPartsDiscovered : std::vector<int>(14, 0)},
      {"events", events_},
  };
  j["seed"] = opts_.seed ? nlohmann::json(*opts_.seed) : nlohmann::json(nullptr);
  return j;
}

}  // namespace gh
