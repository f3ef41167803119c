#include "tools/CareerRun.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

#include "app/Tutorial.h"
#include "battle/GameManager.h"
#include "battle/GoldManager.h"
#include "shared/Timeline.h"
#include "content/Catalog.h"
#include "data/Card.h"
#include "data/LevelNumber.h"
#include "data/ModeDetails.h"
#include "lobby/CashAndExp.h"
#include "lobby/LobbyWidgets.h"
#include "lobby/MainMenu.h"
#include "monsters/MonsterController.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/time.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "tools/AutoPlayer.h"
#include "tools/LobbyPlayer.h"
#include "tools/Session.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

// Frames until `done`, or false after `limit` frames.
template <typename F>
bool FramesUntil(Session& s, F done, long limit, AutoPlayer* player = nullptr) {
  for (long i = 0; i < limit; ++i) {
    if (done()) return true;
    if (player) player->Tick();
    s.host.Frame();
  }
  return done();
}

MainMenu* LiveLobby() {
  MainMenu* m = MainMenu::instance.get();
  return m && m->gameObject && m->gameObject->activeInHierarchy() ? m : nullptr;
}

// The player's tutorial taps: a new player is led through the first steps;
// the career skips them as soon as a skip button shows.
void SkipTutorial() {
  if (Tutorial::tutorialOn) ui::EventSystem::PressByName("SkipButton");
}

}  // namespace

CareerRun::CareerRun(CareerOptions opts) : opts_(std::move(opts)) {
  if (opts_.dataDir.empty()) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    std::string tmpl = (base / "gridhold-career-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) {
      dataDir_ = buf.data();
      ownDir_ = true;
    }
  } else {
    dataDir_ = opts_.dataDir;
  }
}

CareerRun::~CareerRun() {
  Timeline::sink = nullptr;
  if (ownDir_) {
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
}

nlohmann::json CareerRun::Run(const std::function<void(const nlohmann::json&)>& onBattle) {
  ResetProcessState();
  files::SetPersistentDataPath(dataDir_);
  // The career's lobby player shops through the lobby's operations, not its
  // buttons, so it would never walk the guided first steps, and the first
  // battle holds its waves until they end: it plays as a player who has
  // already had them.
  Tutorial::dontPlayTutorial = true;
  Session session(opts_.seed);

  std::map<int, int> kills, spawned;
  std::string result;
  // The tower's health as each wave began and at the level end: what each wave cost it.
  std::vector<float> towerAtWave;
  auto towerNow = [] {
    GameManager* gm = GameManager::instance.get();
    return gm && gm->towerHitPoints() > 0 ? gm->towerCurrentHP() / gm->towerHitPoints() : 0.0f;
  };
  Timeline::sink = [&](const TimelineEvent& e) {
    if (e.type == "kill") ++kills[e.a];
    if (e.type == "spawn") ++spawned[e.a];
    if (e.type == "wave") towerAtWave.push_back(towerNow());
    if (e.type == "levelEnd" && result.empty()) {
      result = e.text;
      towerAtWave.push_back(towerNow());
    }
  };

  nlohmann::json doc = {{"card", opts_.card},
                        {"difficulty", opts_.difficulty},
                        {"seed", opts_.seed ? nlohmann::json(*opts_.seed) : nlohmann::json(nullptr)}};
  nlohmann::json battles = nlohmann::json::array();
  LobbyPlayer shopper;
  const auto& cards = content::CardAssets();
  std::string stop = "finished";
  std::map<std::pair<int, int>, int> attempts;  // (card, level) -> attempts so far
  std::map<std::pair<int, int>, bool> lostLast;  // (card, level) -> its last attempt was lost
  const long kLobbyFrames = 60L * 60;           // a minute of the lobby's time at most
  const long kBattleFrames = 60L * 60 * 60;     // an hour of battle at most

  session.engine.LoadScene(kLobbyScene);
  for (int n = 0; n < opts_.maxBattles; ++n) {
    // Lobby: wait for its start-up, shop, then pick the card, difficulty and
    // the furthest level.
    if (!FramesUntil(
            session, [] { return LiveLobby() != nullptr; }, kLobbyFrames)) {
      stop = "the lobby did not start";
      break;
    }
    FramesUntil(
        session, [] { return false; }, 3);  // start-up and its first tweens
    SkipTutorial();
    MainMenu& lobby = *LiveLobby();
    const int playerLevel = lobby.cashAndExp ? lobby.cashAndExp->PlayerLVL() : 1;
    // A card opens at its player level; until then the player plays the first one.
    int card = opts_.card;
    if (cards[card]->levelRequirement > playerLevel) card = 0;
    if (card == opts_.card && !doc.contains("cardUnlockedAt")) doc["cardUnlockedAt"] = playerLevel;
    const int difficulty = card == opts_.card ? opts_.difficulty : 0;
    std::vector<std::string> bought = shopper.Shop(lobby);

    ui::EventSystem::PressByName("PlayButton");
    FramesUntil(
        session, [] { return false; }, 2);
    ui::EventSystem::PressByName("Card" + std::to_string(card) + "Button");
    FramesUntil(
        session, [] { return false; }, 2);
    if (ModeDetails* modes = lobby.modeDetails) {
      if (ui::Dropdown* d = modes->dropDowns[card]) d->Select(difficulty);
      if (ui::Dropdown* l = modes->levelSelector[card]) l->Select(0);  // the furthest level
    }
    kills.clear();
    spawned.clear();
    result.clear();
    towerAtWave.clear();
    if (!ui::EventSystem::PressByName("StartButton")) {
      stop = "the lobby refused to start a battle";
      break;
    }
    const int level = ModeDetails::LevelNumber(ModeDetails::mainLevel, ModeDetails::subLevel);
    const int attempt = ++attempts[{card, level}];

    // Battle.
    if (!FramesUntil(
            session,
            [] {
              GameManager* gm = GameManager::instance.get();
              return gm && gm->isSetUp();
            },
            kLobbyFrames)) {
      stop = "the battle did not start";
      break;
    }
    AutoPlayer::Style style;
    style.lostHereBefore = lostLast[{card, level}];
    auto player = std::make_unique<AutoPlayer>(style);
    if (!FramesUntil(
            session,
            [&] {
              SkipTutorial();
              return !result.empty();
            },
            kBattleFrames, player.get())) {
      GameManager* gm = GameManager::instance.get();
      int alive = 0;
      std::string where;
      for (MonsterController* m : Engine::Get().FindObjectsOfType<MonsterController>())
        if (!m->dead) {
          ++alive;
          glm::vec3 p = m->transform().position();
          if (where.size() < 200) where += " (" + std::to_string(int(p.x)) + "," + std::to_string(int(p.z)) + ")";
        }
      stop = "a battle did not end: " + LevelLabel(level) + ", wave " + std::to_string(gm ? gm->currentWave : 0) +
             " of " + std::to_string(gm ? gm->waveCount : 0) + ", " + std::to_string(alive) + " monsters left at" +
             where;
      break;
    }
    GameManager* gm = GameManager::instance.get();
    GoldManager* gold = GoldManager::instance.get();
    nlohmann::json b = {{"card", card},
                        {"difficulty", difficulty},
                        {"level", LevelLabel(level)},
                        {"attempt", attempt},
                        {"result", result},
                        {"towerHP", gm ? gm->towerCurrentHP() : 0.0f},
                        {"towerMaxHP", gm ? gm->towerHitPoints() : 0.0f},
                        {"coinsLeft", gold ? gold->GoldCount : 0}};
    int k = 0, s = 0;
    nlohmann::json kk = nlohmann::json::object(), ss = nlohmann::json::object();
    for (auto [kind, count] : kills) kk[std::to_string(kind)] = count, k += count;
    for (auto [kind, count] : spawned) ss[std::to_string(kind)] = count, s += count;
    // The routine grants the rewards a few seconds after the last kill.
    FramesUntil(
        session, [] { return ui::EventSystem::PressByName("LobbyButton"); }, kLobbyFrames);
    // Share of the tower's health each wave took, in whole percent.
    nlohmann::json lost = nlohmann::json::array();
    for (size_t i = 1; i < towerAtWave.size(); ++i)
      lost.push_back(static_cast<int>(std::lround(100.0f * (towerAtWave[i - 1] - towerAtWave[i]))));
    b["towerLostByWave"] = lost;
    b["kills"] = k;
    b["spawned"] = s;
    b["killsByKind"] = kk;
    b["spawnedByKind"] = ss;
    b["EXPGained"] = CashAndExp::EXPGained;
    b["CashGained"] = CashAndExp::CashGained;
    b["playerActions"] = {
        {"turrets", player->turretsPlaced()}, {"levelUps", player->levelUps()}, {"ropes", player->ropes()}};
    b["bought"] = bought;
    // Back in the lobby the rewards are applied: the level they bring.
    if (!FramesUntil(
            session, [] { return LiveLobby() != nullptr; }, kLobbyFrames)) {
      stop = "the lobby did not start";
      break;
    }
    FramesUntil(
        session, [] { return false; }, 3);
    MainMenu* after = LiveLobby();
    b["playerLVL"] = after && after->cashAndExp ? after->cashAndExp->PlayerLVL() : 0;
    b["cash"] = after && after->cashAndExp ? after->cashAndExp->PlayerCash() : 0;
    if (onBattle) onBattle(b);
    battles.push_back(b);
    lostLast[{card, level}] = result != "VICTORY";
    if (result != "VICTORY" && attempt >= opts_.maxAttempts && card == opts_.card) {
      stop = "lost " + LevelLabel(level) + " " + std::to_string(attempt) + " times";
      break;
    }
    if (result != "VICTORY" && attempt >= opts_.maxAttempts * 3) {
      stop = "lost " + LevelLabel(level) + " of the first card " + std::to_string(attempt) + " times";
      break;
    }
    if (card == opts_.card && result == "VICTORY" && level >= opts_.lastLevel) break;
  }
  // The player leaves the game from the lobby, which saves on the way out.
  if (MainMenu* lobby = LiveLobby(); lobby && lobby->cashAndExp)
    doc["final"] = {{"playerCash", lobby->cashAndExp->PlayerCash()},
                    {"playerLVL", lobby->cashAndExp->PlayerLVL()},
                    {"playerEXP", lobby->cashAndExp->PlayerEXP()}};
  session.engine.Quit();
  doc["battles"] = std::move(battles);
  doc["end"] = stop;
  doc["cashSpent"] = shopper.spent();
  Timeline::sink = nullptr;
  return doc;
}

}  // namespace gh
