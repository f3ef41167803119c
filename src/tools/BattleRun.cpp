#include "tools/BattleRun.h"

#include <chrono>
#include <cmath>

#include "app/BackButton.h"
#include "battle/GameManager.h"
#include "content/Turrets.h"
#include "lobby/MainMenu.h"
#include "battle/GoldManager.h"
#include "lobby/CashAndExp.h"
#include "shared/Timeline.h"
#include "battle/Tower.h"
#include "defenders/TurretSpawn.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace gh {
namespace {
double Rounded(double t) { return std::round(t * 10000.0) / 10000.0; }

double SinceSetUp() {
  GameManager* gm = GameManager::instance.get();
  return gm && gm->isSetUp() ? Time::time - gm->setUpTime : 0.0;
}
}  // namespace

BattleRun::BattleRun(const BattleOptions& opts, bool autoPlay, bool fromLobby, bool newPlayer)
    : opts_(opts), player_(autoPlay ? std::make_unique<AutoPlayer>() : nullptr), session_(opts.seed) {
  ResetProcessState();
  Timeline::sink = [this](const TimelineEvent& e) {
    // Game time now; made relative to the driver's set-up when printed.
    nlohmann::json j = {{"t", Time::time}, {"type", e.type}};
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
    if (e.type == "tutorial") j["step"] = e.text;
    if (e.type == "levelEnd") {
      j["result"] = e.text;
      result_ = e.text;
      if (GameManager* gm = GameManager::instance.get()) {
        GoldManager* gold = GoldManager::instance.get();
        atLevelEnd_ = {{"waveCount", gm->waveCount},           {"monsterDifficultyMul", gm->monsterDifficultyMul},
                       {"EXPGained", gm->EXPGained},           {"CashGained", gm->CashGained},
                       {"coins", gold ? gold->GoldCount : 0},  {"towerHP", gm->towerCurrentHP()},
                       {"towerMaxHP", gm->towerHitPoints()},   {"gunPartsDiscovered", gm->gunPartsDiscovered},
                       {"gameSeconds", Rounded(SinceSetUp())}, {"setUpTime", gm->setUpTime}};
      }
    }
    events_.push_back(std::move(j));
  };
  if (newPlayer && !content::TurretAssets().empty()) MainMenu::equippedTurrets = {content::TurretAssets().front()};
  if (fromLobby) session_.engine.LoadScene(kLobbyScene);
  else session_.StartBattle(opts.card, opts.difficulty, opts.mainLevel, opts.subLevel);
}

BattleRun::~BattleRun() { Timeline::sink = nullptr; }

bool BattleRun::Run(double untilSeconds, ScriptPlayer* script) {
  // A safety cap far beyond any real battle, so a stuck run still ends.
  const long kMaxFrames = 60L * 60 * 120;
  for (; frames_ < kMaxFrames; ++frames_) {
    GameManager* gm = GameManager::instance.get();
    if (gm && gm != battle_) {
      battle_ = gm;  // a new battle began (a script may play several)
      result_ = "UNFINISHED";
    }
    const bool inBattle = gm != nullptr && result_ == "UNFINISHED";
    if (script) {
      if (script->done() && !inBattle && frames_ > 0) break;
    } else if (untilSeconds < 0 && result_ != "UNFINISHED") {
      break;  // with a time limit the run goes on past the level end, so what follows shows
    }
    if (untilSeconds >= 0 && gm && gm->isSetUp() && SinceSetUp() + 1e-6 >= untilSeconds) break;
    if (script && !script->Tick()) {
      scriptError_ = script->error();
      return false;
    }
    if (player_) player_->Tick();
    // Once the script is done the reference player plays on; a battle the
    // script left paused (a stray tap on pause) it resumes with the back
    // button, as a person would, instead of waiting for ever.
    if (player_ && script && script->done() && inBattle && Time::timeScale == 0) {
      if (++pausedFrames_ >= 60) {
        PressBackButton();
        pausedFrames_ = 0;
      }
    } else {
      pausedFrames_ = 0;
    }
    if (stepSink_) {
      const auto t0 = std::chrono::steady_clock::now();
      session_.host.Frame();
      stepSink_(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    } else {
      session_.host.Frame();
    }
  }
  return true;
}

nlohmann::json BattleRun::Summary() const {
  GameManager* gm = GameManager::instance.get();
  GoldManager* gold = GoldManager::instance.get();
  int kills = 0;
  for (auto& e : events_) kills += e["type"] == "kill" ? 1 : 0;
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
      {"kills", kills},
      {"coins", gold ? gold->GoldCount : 0},
      {"towerHP", gm ? gm->towerCurrentHP() : 0.0f},
      {"towerMaxHP", gm ? gm->towerHitPoints() : 0.0f},
      {"pendingCash", CashAndExp::CashGained},
      {"pendingEXP", CashAndExp::EXPGained},
      {"gunPartsDiscovered", gm ? gm->gunPartsDiscovered : std::vector<int>(MainMenu::kGunParts, 0)},
  };
  double origin = gm ? gm->setUpTime : 0.0;
  // A run that went back to the lobby reports its battle as it ended.
  if (!gm && !atLevelEnd_.is_null()) {
    for (auto it = atLevelEnd_.begin(); it != atLevelEnd_.end(); ++it)
      if (it.key() != "setUpTime") j[it.key()] = it.value();
    origin = atLevelEnd_["setUpTime"].get<double>();
  }
  // Intro events come before the driver's set-up and so read negative.
  nlohmann::json events = events_;
  for (auto& e : events) e["t"] = Rounded(e["t"].get<double>() - origin);
  j["events"] = std::move(events);
  if (player_) {
    auto* menu = Engine::Get().FindObjectOfType<TurretSpawn>();
    j["playerActions"] = {{"turrets", menu ? static_cast<int>(menu->turretControllers.size()) : 0},
                          {"levelUps", player_->levelUps()},
                          {"ropes", player_->ropes()}};
  }
  j["seed"] = opts_.seed ? nlohmann::json(*opts_.seed) : nlohmann::json(nullptr);
  return j;
}

}  // namespace gh
