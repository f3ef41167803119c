/*
 * Checks when waves are announced, what they spawn and how the wave strip shows them, and compares
 * the levels command with the level table. The wave tests build a BattleRun from Options, advance
 * it to a game time and read the recorded events from its summary. The command test runs the built
 * program and recomputes its figures separately. A last test covers the rounding in Monster's
 * setters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/BattleRun.h"
#include "app/Tutorial.h"
#include "battle/GameManager.h"
#include "battle/LevelData.h"
#include "data/Monster.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

// Wave cues only, for "cue": the intro and banners have cues of their own.
std::vector<nlohmann::json> EventsOf(const nlohmann::json& summary, const std::string& type) {
  std::vector<nlohmann::json> out;
  for (auto& e : summary["events"])
    if (e["type"] == type && (type != "cue" || e["cue"] == 10)) out.push_back(e);
  return out;
}

// The label is built from the same two numbers as the level, so they cannot disagree, and the
// fixed seed keeps runs repeatable.
BattleOptions Options(int card, int difficulty, int mainLevel, int subLevel) {
  BattleOptions o;
  o.card = card;
  o.difficulty = difficulty;
  o.mainLevel = mainLevel;
  o.subLevel = subLevel;
  o.level = std::to_string(mainLevel) + "-" + std::to_string(subLevel);
  o.seed = 1;
  return o;
}

TEST(WaveRoutine, FirstLevelAnnouncesAtTenAndSpawnsFourThreeSecondsApart) {
  BattleRun run(Options(0, 0, 1, 1));
  run.Run(30);
  nlohmann::json s = run.Summary();
  auto cues = EventsOf(s, "cue");
  ASSERT_FALSE(cues.empty());
  EXPECT_EQ(cues[0]["cue"], 10);
  EXPECT_DOUBLE_EQ(cues[0]["t"].get<double>(), 10.0);
  auto spawns = EventsOf(s, "spawn");
  ASSERT_EQ(spawns.size(), 4u);
  // The first monster follows the cue by half a second. Four come because level 1 has a factor of
  // 3 and its first wave adds one.
  const double expected[] = {10.5, 13.5, 16.5, 19.5};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(spawns[i]["kind"], 0);
    EXPECT_NEAR(spawns[i]["t"].get<double>(), expected[i], 1e-3);
  }
}

TEST(WaveRoutine, BossWaveBringsEscortsOfTheFirstKindThenTheBossOneSecondLater) {
  BattleRun run(Options(0, 0, 1, 3));
  GameManager* gm = nullptr;
  // A very short run is enough to set the battle up, so that the GameManager exists.
  run.Run(0.01);
  gm = GameManager::instance.get();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->monsterDifficultyMul, 3);
  EXPECT_EQ(gm->monsterToSpawn, (std::vector<int>{0, 1, 8}));
  // Without kills the next waves never come, so run the boss wave directly.
  gm->currentWave = 2;
  // currentWave counts from zero, so 2 stands for the third and last wave, the one with the boss.
  gm->STOP = true;
  double start = Time::time;
  gm->StartCoroutine(gm->GenerateMonsterWave());
  run.Run(60);
  auto spawns = EventsOf(run.Summary(), "spawn");
  // Wave 3 brings 3 + 3 monsters, the boss included: five escorts, then the boss.
  ASSERT_EQ(spawns.size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(spawns[i]["kind"], 0);
  EXPECT_EQ(spawns[5]["kind"], 8);
  double t0 = spawns[0]["t"].get<double>();
  EXPECT_NEAR(spawns[4]["t"].get<double>() - t0, 12.0, 1e-3);
  // Five escorts three seconds apart span 12 seconds. The boss follows after the usual three
  // seconds plus one more, at 16.
  EXPECT_NEAR(spawns[5]["t"].get<double>() - t0, 16.0, 1e-3);
  EXPECT_GT(t0, start - gm->setUpTime);
}

TEST(WaveRoutine, PausedGameNeitherCountsDownNorSpawns) {
  BattleRun run(Options(0, 0, 1, 1));
  run.Run(5);
  Time::timeScale = 0;
  // 1200 frames are 20 seconds of real time, well past the cue at 10 if the countdown ignored the
  // pause.
  for (int i = 0; i < 1200; ++i) run.session().host.Frame();
  EXPECT_TRUE(EventsOf(run.Summary(), "cue").empty());
  Time::timeScale = 1;
  run.Run(10.2);
  EXPECT_EQ(EventsOf(run.Summary(), "cue").size(), 1u);
}

TEST(WaveRoutine, TutorialHoldsTheFirstWaveUntilItEnds) {
  BattleRun run(Options(0, 0, 1, 1));
  Tutorial::tutorialOn = true;
  // Frames are stepped directly for 30 seconds, long enough for the whole first wave had the
  // tutorial not held it back.
  for (int i = 0; i < 60 * 30; ++i) run.session().host.Frame();
  EXPECT_TRUE(EventsOf(run.Summary(), "spawn").empty());
  Tutorial::tutorialOn = false;
  GameManager* gm = GameManager::instance.get();
  ASSERT_NE(gm, nullptr);
  double off = Time::time - gm->setUpTime;
  run.Run(off + 10.6);
  auto cues = EventsOf(run.Summary(), "cue");
  ASSERT_FALSE(cues.empty());
  // The full ten-second countdown starts when the tutorial ends. The tolerance is a little more
  // than one frame.
  EXPECT_NEAR(cues[0]["t"].get<double>(), off + 10.0, 0.02);
}

struct StripCase {
  int mainLevel, subLevel, difficulty;
  int shown;
  // The gap is 1000 / (shown - 1) in whole units: four icons give 333, so the last sits at 499
  // instead of 500.
  int spacing;  // 0: single icon keeps its place
};

class WaveStrip : public ::testing::TestWithParam<StripCase> {};

TEST_P(WaveStrip, IconsAreSpacedOverAThousandUnits) {
  StripCase c = GetParam();
  BattleRun run(Options(0, c.difficulty, c.mainLevel, c.subLevel));
  run.Run(0.01);
  GameManager* gm = GameManager::instance.get();
  ASSERT_NE(gm, nullptr);
  int shown = 0;
  for (GameObject* icon : gm->waveIcons) shown += icon->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, c.shown);
  // With one icon there is no gap to check.
  if (c.spacing == 0) return;
  for (int j = 0; j < c.shown; ++j) {
    auto* rt = gm->waveIcons[j]->GetComponent<ui::RectTransform>();
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, -500.0f + j * c.spacing);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -50.0f);
  }
  auto* first = gm->waveIconPictures[0];
  EXPECT_STREQ(first->sprite.name, gm->monsters[gm->monsterToSpawn[0]]->icon.name);
}

// Level 1-3 on the hardest difficulty shows five icons: its two ordinary waves are doubled and the
// boss wave is not.
INSTANTIATE_TEST_SUITE_P(Levels, WaveStrip,
                         ::testing::Values(StripCase{1, 1, 0, 1, 0}, StripCase{1, 6, 0, 4, 333},
                                           StripCase{5, 10, 0, 5, 250}, StripCase{1, 2, 0, 2, 1000},
                                           StripCase{1, 3, 2, 5, 250}));

// Independent of the game's code: the level table doubled on the hardest
// difficulty and the base count formula, checked for every level and mode.
TEST(LevelsCommand, AgreesWithTheTableDoublingAndBaseCount) {
  std::string cmd = std::string(GRIDHOLD_BINARY) + " levels --json";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The exit status is checked before parsing, so a failed command is reported as such and not as
  // broken JSON.
  ASSERT_EQ(pclose(p), 0);
  auto levels = nlohmann::json::parse(out);
  ASSERT_EQ(levels.size(), 50u);
  for (int n = 1; n <= 50; ++n) {
    auto& lv = levels[n - 1];
    const auto& row = LevelData::level[n - 1];
    EXPECT_EQ(lv["level"], n);
    EXPECT_EQ(lv["label"], std::to_string((n - 1) / 10 + 1) + "-" + std::to_string((n - 1) % 10 + 1));
    EXPECT_EQ(lv["boss"], n % 3 == 0);
    EXPECT_EQ(lv["waves"].get<std::vector<int>>(), row);
    ASSERT_EQ(lv["modes"].size(), 9u);
    for (auto& m : lv["modes"]) {
      int d = m["difficulty"], c = m["card"];
      float sixth = static_cast<float>(n) / 6.0f;
      int rounded = static_cast<int>(std::floor(sixth));
      float frac = sixth - rounded;
      // Rounds half to even by hand. Level 9 gives 1.5, and the odd 1 goes up to 2; level 15 gives
      // 2.5, and the even 2 stays.
      if (frac > 0.5f || (frac == 0.5f && rounded % 2 == 1)) ++rounded;
      int mul = rounded + 3 * d + 2 * c + 3;
      EXPECT_EQ(m["monsterDifficultyMul"], mul) << "level " << n << " d" << d << " c" << c;
      std::vector<int> waves;
      for (size_t i = 0; i < row.size(); ++i) {
        waves.push_back(row[i]);
        // On difficulty 2 each wave appears twice, except the last one of a boss level: {0, 1, 8}
        // becomes {0, 0, 1, 1, 8}.
        if (d == 2 && !(n % 3 == 0 && i + 1 == row.size())) waves.push_back(row[i]);
      }
      EXPECT_EQ(m["waves"].get<std::vector<int>>(), waves);
      auto counts = m["counts"].get<std::vector<int>>();
      ASSERT_EQ(counts.size(), waves.size());
      // Counts rise by one per wave after doubling, starting at mul + 1.
      for (size_t w = 0; w < counts.size(); ++w) EXPECT_EQ(counts[w], mul + static_cast<int>(w) + 1);
    }
  }
  // Spot checks from the level table's notes.
  EXPECT_EQ(levels[2]["modes"][6]["counts"].get<std::vector<int>>(), (std::vector<int>{10, 11, 12, 13, 14}));
  // Mode 6 is difficulty 2 with card 0, so the single wave of level 1 appears twice.
  EXPECT_EQ(levels[0]["modes"][6]["waves"].get<std::vector<int>>(), (std::vector<int>{0, 0}));
  EXPECT_EQ(levels[8]["modes"][0]["monsterDifficultyMul"], 5);   // 9/6 = 1.5 rounds to 2
  EXPECT_EQ(levels[14]["modes"][0]["monsterDifficultyMul"], 5);  // 15/6 = 2.5 rounds to 2
}

TEST(MonsterDefinition, FloatSettersRoundToTwoDecimalsHalfToEven) {
  Monster m;
  // 0.125 and 0.375 are exact in binary, so both are true ties: 12.5 goes to the even 12 and 37.5
  // to the even 38.
  m.AttackSpeed(0.125f);
  EXPECT_FLOAT_EQ(m.AttackSpeed(), 0.12f);
  m.AttackSpeed(0.375f);
  EXPECT_FLOAT_EQ(m.AttackSpeed(), 0.38f);
  m.HitPoints(2.5f);
  EXPECT_FLOAT_EQ(m.HitPoints(), 2.5f);
  m.GoldDrop(7);
  EXPECT_EQ(m.GoldDrop(), 7);
}

}  // namespace
}  // namespace gh
