// The end of the generation: navigation build, reveal order, intro, skip and hand-over.
#include "shared/Timeline.h"
#include "battle/Tower.h"
#include "field_fixture.h"
#include "platform/time.h"
#include "platform/ui/widgets.h"

namespace gh::testing {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Cells from the tower outward: 1 down, 1 right, 2 up, 2 left, 3 down, 3 right...
std::vector<Cell> SpiralCells(int half) {
  // Leg lengths grow 1, 1, 2, 2, 3, 3 while d keeps turning. The size is tested only between pairs
  // of legs, so the walk runs past the edge and the bounds test drops those cells. With half = 1
  // the ninth cell is {-10, -10}, the second step of the first leg of three; the rest of that pair
  // adds nothing.
  std::vector<Cell> out = {{0, 0}};
  const Cell steps[4] = {{0, -10}, {10, 0}, {0, 10}, {-10, 0}};
  Cell p = {0, 0};
  const size_t cells = static_cast<size_t>((2 * half + 1) * (2 * half + 1));
  for (int leg = 1, d = 0; out.size() < cells; ++leg)
    for (int twice = 0; twice < 2; ++twice, d = (d + 1) % 4)
      for (int i = 0; i < leg; ++i) {
        p = {p.first + steps[d].first, p.second + steps[d].second};
        if (std::abs(p.first) <= 10 * half && std::abs(p.second) <= 10 * half) out.push_back(p);
      }
  return out;
}

// Compares with exactly 1, so a tile that is still growing counts as not shown.
bool AllShown(const ProceduralGeneration& g) {
  for (Transform* c : g.level->transform.children())
    if (c->localScale != glm::vec3(1)) return false;
  return true;
}

// Goes through the button, so its wiring is tested along with the skip. A failed ASSERT returns
// from this helper only, and the calling test goes on.
void PressSkip(Field& f) {
  ASSERT_TRUE(f.skip);
  auto* button = f.skip->GetComponent<ui::Button>();
  ASSERT_TRUE(button);
  button->Press();
}

class IntroTest : public ::testing::Test {
 protected:
  // The sink is static and may hold a lambda that refers to a test's local variables. TearDown
  // also runs after a failed ASSERT, so no later event can reach variables that are gone.
  void TearDown() override { Timeline::sink = nullptr; }
};

TEST_F(IntroTest, FieldIsRevealedFromTheTowerOutwardThenHandedOver) {
  std::vector<std::pair<int, double>> cues;
  Timeline::sink = [&](const TimelineEvent& e) {
    if (e.type == "cue") cues.push_back({e.a, Time::time});
  };
  FieldOptions o;
  o.mainLevel = 2;
  o.seed = 17;
  o.withSound = true;
  o.withTurretMenu = true;
  Field f(o);
  f.RunToFill();
  ProceduralGeneration& g = *f.gen;
  // RunToFill stops right after the frame that filled the field, so this is the zero point for the
  // times below.
  const double fillTime = Time::time;

  // The fill frame: tower lifted, tiles shrunk and put in spiral order.
  ASSERT_TRUE(g.towerTransform);
  EXPECT_FLOAT_EQ(g.towerTransform->transform.localPosition.y, 100.0f);
  EXPECT_FALSE(g.isDone);
  EXPECT_FLOAT_EQ(g.progress, 1.0f);
  std::vector<Cell> order;
  for (Transform* c : g.level->transform.children()) {
    EXPECT_EQ(c->localScale, glm::vec3(0));
    order.push_back(CellOf(c->localPosition));
  }
  EXPECT_EQ(order, SpiralCells(g.width));
  EXPECT_TRUE(f.skip->activeSelf());
  EXPECT_FALSE(f.manager->activeSelf());
  EXPECT_FALSE(f.player->activeSelf());
  ASSERT_TRUE(g.nav1 && g.nav2);
  EXPECT_TRUE(g.nav1->surface());
  EXPECT_TRUE(g.nav2->surface());

  // The loading screen is told one second later; the tiles start popping in then.
  ASSERT_TRUE(f.RunUntil([&] { return g.isDone; }, 200));
  EXPECT_NEAR(Time::time - fillTime, 1.0, 2.5 * kDt);
  // When the loading screen is told, the first tile may just have begun to grow, but the second
  // must not have.
  EXPECT_EQ(g.level->transform.GetChild(1)->localScale, glm::vec3(0));

  // One tile after another, in sibling order.
  const int n = g.level->transform.childCount();
  // -1 marks a tile that has not started to grow. The times are noted inside the stop condition,
  // because RunUntil evaluates it before each frame and once more at the end.
  std::vector<double> shown(n, -1);
  ASSERT_TRUE(f.RunUntil(
      [&] {
        for (int i = 0; i < n; ++i)
          if (shown[i] < 0 && g.level->transform.GetChild(i)->localScale.x > 0) shown[i] = Time::time;
        return f.manager->activeSelf();
      },
      5000));
  for (int i = 1; i < n; ++i) {
    ASSERT_GE(shown[i], 0) << "tile " << i << " never grew";
    // 0.05 s is three frames, and the tolerance of half a frame admits no other whole number of
    // them.
    EXPECT_NEAR(shown[i] - shown[i - 1], 0.05, 0.5 * kDt) << "tile " << i;
  }
  EXPECT_NEAR(shown[0] - fillTime, 1.0, 2.5 * kDt);

  // Hand-over, one second after the last tile: everything in place.
  const double handOver = Time::time;
  EXPECT_NEAR(handOver - shown[n - 1], 1.05, 1.5 * kDt);  // the last tile's wait, then the fog's second
  EXPECT_TRUE(AllShown(g));
  EXPECT_FALSE(f.skip->activeSelf()) << "the skip button outlived the reveal";
  EXPECT_EQ(g.fog->transform.localScale, glm::vec3(g.xScale, 1, g.yScale));
  EXPECT_TRUE(f.player->activeSelf());
  EXPECT_EQ(CellOf(f.player->transform.position()), CellOf(g.playerPosFill));
  EXPECT_FALSE(g.enabled()) << "the generator keeps running after the hand-over";
  // The placing cue belongs to the landing, half a second after the hand-over, so none may have
  // sounded yet.
  EXPECT_TRUE(cues.empty());
  auto* drift = g.fog->GetComponent<FogHandler>();
  ASSERT_TRUE(drift);
  EXPECT_TRUE(drift->enabled()) << "the fog does not drift";
  EXPECT_FALSE(f.dust->gameObject->activeSelf());

  // The tower drops back onto its cell and lands with the placing cue.
  f.RunUntil([&] { return Time::time >= handOver + 0.6; }, 100);
  EXPECT_FLOAT_EQ(g.towerTransform->transform.localPosition.y, 0.0f);
  ASSERT_EQ(cues.size(), 1u);
  EXPECT_EQ(cues[0].first, 9);
  EXPECT_NEAR(cues[0].second - handOver, 0.5, 1.5 * kDt);
  EXPECT_TRUE(f.dust->gameObject->activeSelf());
  EXPECT_TRUE(f.dust->isPlaying()) << "no set-up dust where the tower landed";
  EXPECT_GT(g.fog->transform.localScale.x, static_cast<float>(g.xScale)) << "the fog does not drift";
}

TEST_F(IntroTest, SkipDuringTheFirstWaitShowsEveryTileWhenTheWaitEnds) {
  FieldOptions o;
  o.mainLevel = 3;
  o.seed = 4;
  Field f(o);
  f.RunToFill();
  ProceduralGeneration& g = *f.gen;
  const double fillTime = Time::time;
  PressSkip(f);
  // The flag and the button react at once, but the first second still runs out before the tiles
  // appear. The fog's second then follows, which puts the hand-over at 2 s.
  EXPECT_TRUE(g.skipAnimation);
  EXPECT_FALSE(f.skip->activeSelf());
  ASSERT_TRUE(f.RunUntil([&] { return AllShown(g); }, 200));
  EXPECT_NEAR(Time::time - fillTime, 1.0, 2.5 * kDt);
  // Then the fog's second and the hand-over.
  ASSERT_TRUE(f.RunUntil([&] { return f.manager->activeSelf(); }, 200));
  EXPECT_NEAR(Time::time - fillTime, 2.0, 3.5 * kDt);
}

TEST_F(IntroTest, SkipHalfWayShowsTheRestAtOnceAndLetsStartedTilesFinish) {
  FieldOptions o;
  o.mainLevel = 3;
  o.seed = 5;
  Field f(o);
  f.RunToFill();
  ProceduralGeneration& g = *f.gen;
  const int n = g.level->transform.childCount();
  auto started = [&] {
    int k = 0;
    for (Transform* c : g.level->transform.children()) k += c->localScale.x > 0;
    return k;
  };
  // Main level 3 has 121 tiles, so this stops at the 60th. At 0.05 s a tile that is about 4 s
  // after the fill, well inside the 2000 frames.
  ASSERT_TRUE(f.RunUntil([&] { return started() >= n / 2; }, 2000));
  std::vector<bool> wasStarted;
  // Taken before the press, since afterwards a tile shown at once could not be told from one that
  // had begun to grow by itself.
  for (Transform* c : g.level->transform.children()) wasStarted.push_back(c->localScale.x > 0);
  PressSkip(f);
  // The routine sees the flag at its next tile, at most one wait later.
  for (int i = 0; i < 3; ++i) f.host.Frame();
  int halfGrown = 0;
  for (int i = 0; i < n; ++i) {
    const glm::vec3 s = g.level->transform.GetChild(i)->localScale;
    if (!wasStarted[i]) {
      EXPECT_EQ(s, glm::vec3(1)) << "tile " << i << " was not shown at once";
    }
    // Tiles start every three frames and take longer than that to grow, so some are in the middle
    // of it here. Finding none would mean the skip had jumped them to full size as well.
    if (s.x < 1) ++halfGrown;
  }
  EXPECT_GT(halfGrown, 0) << "the tiles already growing were cut short";
  // The condition never holds, so this simply runs 13 frames, about 0.217 s.
  f.RunUntil([&] { return false; }, 13);  // 0.2 s
  EXPECT_TRUE(AllShown(g));
}

TEST_F(IntroTest, SkipAfterTheRevealOnlyHidesTheButton) {
  FieldOptions o;
  o.mainLevel = 1;
  o.seed = 6;
  Field f(o);
  f.RunToFill();
  ProceduralGeneration& g = *f.gen;
  ASSERT_TRUE(f.RunUntil([&] { return AllShown(g); }, 2000));
  // A third of a second into the fog's second: after the last tile, but before the hand-over.
  f.host.Frames(20);
  g.SkipAnimationCompletely();
  EXPECT_TRUE(g.skipAnimation);
  EXPECT_FALSE(f.skip->activeSelf());
  ASSERT_TRUE(f.RunUntil([&] { return f.manager->activeSelf(); }, 200));
  EXPECT_TRUE(AllShown(g));
  EXPECT_TRUE(f.player->activeSelf());
}

TEST_F(IntroTest, WithoutAHeroOrCanvasTheHandOverStillActivatesTheDriver) {
  FieldOptions o;
  o.mainLevel = 1;
  o.seed = 8;
  o.withPlayer = false;
  o.withCanvas = false;
  Field f(o);
  f.RunToFill();
  // Without a canvas there is no button to find, and the intro has to get through without one.
  EXPECT_FALSE(f.gen->skipButton);
  ASSERT_TRUE(f.RunUntil([&] { return f.manager->activeSelf(); }, 2000));
  EXPECT_FALSE(f.gen->enabled());
}

}  // namespace
}  // namespace gh::testing

#include "defenders/TurretSpawn.h"
#include "platform/particles.h"
#include "tools/Session.h"

namespace gh {
namespace {

// The battle scene as the game builds it: when the dropped tower lands, the
// set-up dust plays under it with the placement cue.
TEST(IntroInTheRealBattle, SetUpDustPlaysWhenTheTowerLands) {
  Session session(1);
  std::vector<int> cues;
  Timeline::sink = [&](const TimelineEvent& e) {
    if (e.type == "cue") cues.push_back(e.a);
  };
  session.StartBattle(0, 0, 1, 1);
  TurretSpawn* menu = nullptr;
  bool played = false;
  // Gives up after 1800 frames, 30 s of game time, so a dust that never plays fails the test
  // instead of hanging it.
  for (int frame = 0; frame < 60 * 30 && !played; ++frame) {
    session.host.Frame();
    // Looked for again each frame until found, since it need not be there when the battle starts.
    if (!menu) menu = session.engine.FindObjectOfType<TurretSpawn>();
    played = menu && menu->turretSetupDust && menu->turretSetupDust->isPlaying();
  }
  // This test has no fixture to clear the sink, so it is done before the first ASSERT, which could
  // return and leave the sink pointing at cues.
  Timeline::sink = nullptr;
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(played) << "the tower landed without its dust";
  EXPECT_NE(std::find(cues.begin(), cues.end(), 9), cues.end());
}

}  // namespace
}  // namespace gh
