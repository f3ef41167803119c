// The reference player decides from what a player sees: a view of the HUD,
// the monster book and the field, at a person's pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "battle/GameManager.h"
#include "data/Monster.h"
#include "content/Catalog.h"
#include "content/Turrets.h"
#include "defenders/Barrier.h"
#include "data/Turret.h"
#include "defenders/TurretController.h"
#include "defenders/TurretSpawn.h"
#include "lobby/MainMenu.h"
#include "monsters/MonsterController.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "tools/AutoPlayer.h"
#include "tools/BattleRun.h"

namespace gh {
namespace {

using Hits = BattleView::Hits;

// A road running out east from the tower, a ground gun and a sky gun in the ring.
BattleView StraightRoad() {
  BattleView v;
  v.ready = true;
  v.coins = 1000;
  v.ropeCost = 100;
  v.fieldHalf = 5;
  v.road.push_back({{0, 0, 0}, 3});
  for (int x = 1; x <= 5; ++x) v.road.push_back({{x * 10.0f, 0, 0}, 3});
  v.ring.push_back({Hits::Ground, 150, 0.8f, 210, 18, true});
  v.ring.push_back({Hits::Air, 200, 1.2f, 180, 24, false});
  return v;
}

// The player's code sees the game only through the view: it includes nothing
// of the game but the view, and reaches no scene-wide manager.
TEST(ReferencePlayerView, ThePlayersCodeReachesNothingPastTheView) {
  for (const char* file : {"src/tools/AutoPlayer.h", "src/tools/AutoPlayer.cpp"}) {
    std::ifstream in(std::string(GRIDHOLD_SOURCE_DIR) + "/" + file);
    ASSERT_TRUE(in) << file;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::regex include("#include \"([^\"]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), include); it != std::sregex_iterator(); ++it) {
      std::string header = (*it)[1];
      bool allowed =
          header.rfind("platform/", 0) == 0 || header == "tools/AutoPlayer.h" || header == "tools/PlayerView.h";
      EXPECT_TRUE(allowed) << file << " includes " << header << ": what the player knows must come through the view";
    }
    EXPECT_EQ(text.find("::instance"), std::string::npos) << file << " reaches a scene-wide manager";
    EXPECT_EQ(text.find("FindObject"), std::string::npos) << file << " searches the scene";
  }
}

// No battle is loaded here: the player has nothing but the view to go on.
TEST(ReferencePlayerView, DecidesFromTheViewAlone) {
  struct Case {
    const char* what;
    std::optional<bool> waveFlies;
    bool flyerOnField;
    int wantRing;
  } cases[] = {
      {"a flyer's icon, the kind met before", true, false, 1},
      {"an icon of a kind not met yet", std::nullopt, false, 0},
      {"a walker's icon", false, false, 0},
      {"a flyer on the field", std::nullopt, true, 1},
  };
  for (const Case& c : cases) {
    BattleView v = StraightRoad();
    v.waveKind = 4;
    v.waveFlies = c.waveFlies;
    if (c.flyerOnField) v.monsters.push_back({1, {40, 3, 0}, true});
    AutoPlayer p;
    p.Decide(v);
    ASSERT_FALSE(p.intents().empty()) << c.what;
    EXPECT_EQ(p.intents()[0].kind, AutoPlayer::Intent::Kind::Place) << c.what;
    EXPECT_EQ(p.intents()[0].ringIndex, c.wantRing) << c.what;
  }
}

TEST(ReferencePlayerView, SavesUpWhenNothingIsAffordable) {
  BattleView v = StraightRoad();
  v.coins = 100;
  AutoPlayer p;
  p.Decide(v);
  EXPECT_TRUE(p.intents().empty());
}

// A rope goes on a bend as well as on a straight: here the road turns at
// every cell, as the hardest difficulty's roads do.
TEST(ReferencePlayerView, LaysARopeOnAZigzagRoad) {
  BattleView v = StraightRoad();
  v.road = {{{0, 0, 0}, 3}, {{10, 0, 0}, 2}, {{10, 0, 10}, 3}, {{20, 0, 10}, 2}, {{20, 0, 20}, 3}, {{30, 0, 20}, 2}};
  v.coins = 150;
  v.waveFlies = false;
  AutoPlayer p(AutoPlayer::Style{-1, false, true, false});
  p.Decide(v);  // a first turret on the road
  ASSERT_EQ(p.intents().size(), 1u);
  ASSERT_EQ(p.intents()[0].kind, AutoPlayer::Intent::Kind::Place);
  v.turrets.push_back({7, 0, p.intents()[0].at, Hits::Ground, true, 0.8f, 210, 18, 0.1f, 42, 25, 25});
  v.coins = 100;  // enough for a rope, not for another turret
  p.Decide(v);
  ASSERT_EQ(p.intents().size(), 2u);
  EXPECT_EQ(p.intents()[1].kind, AutoPlayer::Intent::Kind::Rope);
  // Across the road, beside a cell of it.
  float nearest = 1e9f;
  for (const auto& c : v.road) nearest = std::min(nearest, glm::length(c.pos - p.intents()[1].at));
  EXPECT_LE(nearest, 3.0f);
}

// With flyers in the book and no sky gun standing, a rope waits until the
// coins pay for it and a sky gun both: a rope holds no flyer.
TEST(ReferencePlayerView, KeepsCoinsForASkyGunBeforeARope) {
  struct Case {
    bool flyersMet;
    int coins;
    bool wantRope;
  } cases[] = {{false, 150, true}, {true, 150, false}, {true, 320, true}};
  for (const Case& c : cases) {
    BattleView v = StraightRoad();
    v.waveFlies = false;
    v.anyFlyerMet = c.flyersMet;
    v.coins = 150;
    AutoPlayer p(AutoPlayer::Style{-1, false, true, false});
    p.Decide(v);  // its first gun on the road
    ASSERT_EQ(p.intents().size(), 1u);
    v.turrets.push_back({1, 0, p.intents()[0].at, Hits::Ground, true, 0.8f, 210, 18, 0.1f, 42, 500, 500});
    v.coins = c.coins;
    p.Decide(v);
    const bool rope = p.intents().size() > 1 && p.intents()[1].kind == AutoPlayer::Intent::Kind::Rope;
    EXPECT_EQ(rope, c.wantRope) << "flyers met " << c.flyersMet << ", coins " << c.coins;
  }
}

// The field lists a second road after the first, which runs in from its border
// end, with the tower's crossing between them. Each road gets its own gun
// before anything else: monsters walk either, and strike the tower from where
// each one meets it.
TEST(ReferencePlayerView, GuardsEachOfTwoRoads) {
  BattleView v = StraightRoad();
  v.road.clear();
  for (int x = 5; x >= 1; --x) v.road.push_back({{-x * 10.0f, 0, 0}, 1});  // west, border first
  v.road.push_back({{0, 0, 0}, 2});
  for (int z = 1; z <= 2; ++z) v.road.push_back({{0, 0, z * 10.0f}, 2});  // north, from the tower
  v.waveFlies = false;
  AutoPlayer p(AutoPlayer::Style{-1, true, false, false});
  int id = 1;
  for (int look = 0; look < 2; ++look) {
    p.Decide(v);
    ASSERT_EQ(p.intents().size(), static_cast<size_t>(look + 1));
    ASSERT_EQ(p.intents().back().kind, AutoPlayer::Intent::Kind::Place) << "look " << look;
    // Its level-ups are cheap: they still wait for the bare road's gun.
    v.turrets.push_back({id++, 0, p.intents().back().at, Hits::Ground, true, 0.8f, 210, 18, 0.1f, 42, 5, 5});
  }
  // Which road a gun stands beside: the one with the nearer cell.
  auto north = [&](glm::vec3 at) {
    float toWest = 1e9f, toNorth = 1e9f;
    for (const auto& c : v.road) {
      if (glm::length(c.pos) < 1.0f) continue;
      float& d = c.pos.z > 0 ? toNorth : toWest;
      d = std::min(d, glm::length(c.pos - at));
    }
    return toNorth < toWest;
  };
  EXPECT_NE(north(p.intents()[0].at), north(p.intents()[1].at)) << "one gun beside each road";
}

// A level lost last time is met with guns before level-ups or a rope: with one
// gun standing and its level-ups cheap, the fresh player levels it up and the
// one who lost here places a second gun.
TEST(ReferencePlayerView, AfterALossGunsComeFirst) {
  for (bool lost : {false, true}) {
    BattleView v = StraightRoad();
    v.waveFlies = false;
    v.turrets.push_back({1, 0, {10, 0, 7.5f}, Hits::Ground, true, 0.8f, 210, 18, 0.1f, 42, 5, 5});
    AutoPlayer::Style style;
    style.lostHereBefore = lost;
    AutoPlayer p(style);
    p.Decide(v);
    ASSERT_EQ(p.intents().size(), 1u) << lost;
    EXPECT_EQ(p.intents()[0].kind, lost ? AutoPlayer::Intent::Kind::Place : AutoPlayer::Intent::Kind::LevelUp)
        << (lost ? "lost here before" : "first attempt");
  }
}

// The tower's bar falls with a monster striking it that no gun reaches: a
// turret that hits its kind goes beside it before anything else is bought.
// Two guns reaching it already are enough.
TEST(ReferencePlayerView, DefendsTheTowerWhenItIsStruck) {
  struct Case {
    const char* what;
    bool flies;
    int reachingGuns;
    bool wantDefence;
  } cases[] = {
      {"a walker at the tower", false, 0, true},
      {"a flyer at the tower", true, 0, true},
      {"a walker with one gun on it", false, 1, true},
      {"a walker two guns reach", false, 2, false},
  };
  for (const Case& c : cases) {
    BattleView v = StraightRoad();
    v.waveFlies = c.flies;
    v.coins = 120;  // nothing to buy yet
    // A gun far out on the road, out of the tower's reach.
    v.turrets.push_back({1, 0, {40, 0, 7.5f}, Hits::Ground, true, 0.8f, 210, 18, 0.1f, 42, 500, 500});
    v.turrets.push_back({2, 1, {40, 0, -7.5f}, Hits::Air, false, 1.2f, 180, 24, 0.15f, 36, 500, 500});
    for (int k = 0; k < c.reachingGuns; ++k)
      v.turrets.push_back({3 + k, 0, {k ? 10.0f : -10.0f, 0, -10.0f}, Hits::Ground, true, 0.8f, 210, 18, 0.1f, 42, 500, 500});
    AutoPlayer p(AutoPlayer::Style{-1, false, false, false});
    p.Decide(v);
    ASSERT_TRUE(p.intents().empty()) << c.what;
    // South of the tower, where the road does not run: left alone, the player
    // would take the first open spot by the tower, north of the road.
    const glm::vec3 striker(0, c.flies ? 3.0f : 0.0f, -8.5f);
    v.monsters.push_back({9, striker, c.flies});
    v.towerHealth = 0.9f;
    v.coins = 400;
    p.Decide(v);
    ASSERT_FALSE(p.intents().empty()) << c.what;
    const auto& i = p.intents()[0];
    const bool defence = i.kind == AutoPlayer::Intent::Kind::Place && i.at.z < 0 &&
                         glm::length(i.at - striker) < 16.0f && i.ringIndex == (c.flies ? 1 : 0);
    EXPECT_EQ(defence, c.wantDefence) << c.what;
  }
}

// Once the tower has been struck, or the level was lost before, a gun for
// flyers (met in the book) stands where it reaches the tower, though walkers
// come next and two guns for them already stand by it.
TEST(ReferencePlayerView, GuardsTheTowerFromFlyersOnceStruckOrLost) {
  struct Case {
    const char* what;
    bool struck, lostBefore, wantGuard;
  } cases[] = {
      {"struck this battle", true, false, true},
      {"lost here before", false, true, true},
      {"neither", false, false, false},
  };
  for (const Case& c : cases) {
    BattleView v = StraightRoad();
    v.waveFlies = false;
    v.anyFlyerMet = true;
    v.coins = 120;
    v.turrets.push_back({1, 0, {10, 0, 7.5f}, Hits::Ground, true, 0.8f, 210, 18, 0.1f, 42, 500, 500});
    v.turrets.push_back({2, 0, {10, 0, -7.5f}, Hits::Ground, true, 0.8f, 210, 18, 0.1f, 42, 500, 500});
    v.turrets.push_back({3, 1, {50, 0, -7.5f}, Hits::Air, false, 1.2f, 180, 24, 0.15f, 36, 500, 500});
    AutoPlayer::Style style{-1, true, false, false};
    style.lostHereBefore = c.lostBefore;
    AutoPlayer p(style);
    p.Decide(v);
    ASSERT_TRUE(p.intents().empty()) << c.what;
    if (c.struck) v.towerHealth = 0.8f;
    v.coins = 400;
    p.Decide(v);
    ASSERT_FALSE(p.intents().empty()) << c.what;
    const auto& i = p.intents()[0];
    const bool guard = i.kind == AutoPlayer::Intent::Kind::Place && i.ringIndex == 1 && glm::length(i.at) < 20.0f;
    EXPECT_EQ(guard, c.wantGuard) << c.what;
  }
}

// Plays a battle of the real scene, frame by frame, with the player's touches.
struct Battle {
  explicit Battle(const std::string& level, int difficulty = 0, uint64_t seed = 1) {
    o.level = level;
    o.mainLevel = level[0] - '0';
    o.subLevel = std::stoi(level.substr(2));
    o.difficulty = difficulty;
    o.seed = seed;
  }
  BattleOptions o;
};

bool SkyGunStands() {
  auto* menu = Engine::Get().FindObjectOfType<TurretSpawn>();
  if (!menu) return false;
  for (TurretController* tc : menu->turretControllers)
    if (tc && tc->turret && tc->turret->targetType == Turret::TargetType::Air) return true;
  return false;
}

bool FlyerOnField() {
  for (MonsterController* m : Engine::Get().FindObjectsOfType<MonsterController>())
    if (m->unitType == Monster::UnitType::Air) return true;
  return false;
}

// 1-8 brings flyers in its third wave. A player who never met them cannot
// tell from the strip's icon that they fly, and puts no sky gun up before
// they come; one whose book holds them puts it up before they arrive.
TEST(ReferencePlayerView, KnowsFlyersOnlyFromTheBookOrTheField) {
  for (bool metBefore : {false, true}) {
    Battle b("1-8");
    BattleRun run(b.o);
    // A ground gun, a fast ground gun and a sky gun, as the lobby's first purchases give.
    const auto& all = content::TurretAssets();
    MainMenu::equippedTurrets = {all[0], all[1], all[2]};
    ASSERT_EQ(all[2]->targetType, Turret::TargetType::Air);
    if (metBefore) MainMenu::seenMonsters.push_back(content::MonsterAssets()[4]);
    AutoPlayer player;
    bool flyerSeen = false, skyBeforeFlyer = false;
    double start = -1;
    for (long f = 0; f < 60L * 600; ++f) {
      player.Tick();
      run.session().host.Frame();
      GameManager* gm = GameManager::instance.get();
      if (start < 0 && gm && gm->isSetUp()) start = Time::time;
      if (!flyerSeen && SkyGunStands()) skyBeforeFlyer = true;
      flyerSeen |= FlyerOnField();
      if (flyerSeen || (gm && gm->levelEnding())) break;
    }
    ASSERT_TRUE(flyerSeen) << "the third wave brings flyers";
    EXPECT_EQ(skyBeforeFlyer, metBefore) << (metBefore ? "met before" : "never met");
    // A person's pace: about three gestures a second, a few at once.
    double seconds = Time::time - start;
    EXPECT_LE(player.gestures(), AutoPlayer::kGesturesPerSecond * seconds + AutoPlayer::kBurst + 1);
    EXPECT_GT(player.gestures(), 0);
  }
}

// The hardest difficulty's roads bend at almost every cell; ropes still go down.
TEST(ReferencePlayerView, LaysRopesOnTheHardestDifficulty) {
  Battle b("1-5", 2, 2);
  BattleRun run(b.o, /*autoPlay=*/true);
  run.Run(-1);
  nlohmann::json s = run.Summary();
  EXPECT_GE(s["playerActions"]["ropes"].get<int>(), 1);
  EXPECT_GE(Engine::Get().FindObjectsOfType<Barrier>().size(), 1u) << "a rope stretched across the road";
}

// A new player: the one turret the lobby's first purchase gives, and 1-1 won with it.
TEST(ReferencePlayerView, NewPlayerWinsTheFirstLevelWithTheFirstTurret) {
  Battle b("1-1");
  BattleRun run(b.o, /*autoPlay=*/false, /*fromLobby=*/false, /*newPlayer=*/true);
  AutoPlayer::Style one;
  one.maxTurrets = 1;
  one.levelUps = one.ropes = one.hero = false;
  run.SetPlayerStyle(one);
  run.Run(-1);
  nlohmann::json s = run.Summary();
  EXPECT_EQ(s["result"], "VICTORY");
  auto* menu = Engine::Get().FindObjectOfType<TurretSpawn>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->turrets.size(), 1u);
  EXPECT_EQ(menu->turrets[0], content::TurretAssets()[0]);
  EXPECT_EQ(menu->turretControllers.size(), 1u);
}

}  // namespace
}  // namespace gh
