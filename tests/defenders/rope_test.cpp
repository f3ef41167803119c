/*
 * Tests the rope trap, first by driving RopeMaker directly in a small arena and at the end with
 * one finger drag in a real battle. The calls have a fixed order: StartRope enters rope mode,
 * RopeFirstPoint takes 100 coins and puts up the first post, and RopeSecondPoint sets the other
 * post and ends the mode. The second post carries the trigger box that hurts ground monsters,
 * while the RopeBridge on the first moves the 35 points of the visible rope. That movement stops
 * about five seconds after the second post, and the drawn line stays.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "shared/SoundIndexes.h"
#include "content/RopeParts.h"
#include "defenders/Barrier.h"
#include "defenders/RopeBridge.h"
#include "defenders/RopeMaker.h"
#include "platform/line_renderer.h"
#include "turret_arena.h"

namespace gh {
namespace {

using testing::Arena;

// A rope maker with the game's posts and lightning, and its pointer.
struct RopeField : Arena {
  RopeMaker* maker = nullptr;
  // No battle scene fills in the maker's parts here, so they are set by hand before the first
  // frame runs.
  RopeField() {
    maker = NewObject("RopeMaker")->AddComponent<RopeMaker>();
    maker->ropeEnd1 = content::RopePost(true);
    maker->ropeEnd2 = content::RopePost(false);
    maker->lightningParticle = content::RopeLightning();
    maker->mousePointer = content::RopePointer(nullptr);
    host.Frame();
  }
  // Lays a rope as the touch handler does: first post, pointer, second post.
  RopeBridge* Lay(glm::vec3 from, glm::vec3 to) {
    // The caller must have set at least 100 coins. With fewer, RopeFirstPoint puts up no post and
    // ends rope mode.
    maker->StartRope();
    maker->RopeFirstPoint(from);
    host.Frames(2);
    maker->mousePointer->transform.SetPosition(to);
    host.Frames(2);
    // Read between the two posts, while maker->rope is sure to be the rope being laid.
    RopeBridge* rope = maker->rope;
    maker->RopeSecondPoint(maker->mousePointer->transform.position());
    return rope;
  }
};

TEST(RopeTrap, TheFirstPostCostsAHundredCoins) {
  // 99 and 100 lie on either side of the price: the first is refused and keeps its coins, the
  // second leaves 0. 250 leaves 150, so the price does not depend on the balance.
  const struct {
    int coins;
    bool laid;
  } cases[] = {{99, false}, {100, true}, {250, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    RopeField f;
    f.SetCoins(c.coins);
    f.maker->StartRope();
    // Drops any sound StartRope made, so that only the cue of the first post is compared.
    f.cues.clear();
    f.maker->RopeFirstPoint({4, 1.7f, -6});
    EXPECT_EQ(f.Count("RopePost1"), c.laid ? 1 : 0);
    EXPECT_EQ(f.maker->firstPointSet, c.laid);
    EXPECT_EQ(f.maker->makeRope, c.laid) << "lack of coins ends rope mode";
    if (c.laid) {
      EXPECT_EQ(f.gold->GoldCount, c.coins - 100);
      EXPECT_EQ(f.cues, std::vector<int>{WINDOW_BTN});
      ASSERT_NE(f.maker->rope, nullptr);
      // Only x and z come from the touched point. Its height of 1.7 is replaced.
      EXPECT_EQ(f.maker->rope->transform().position(), glm::vec3(4, 3, -6)) << "posts stand at height 3";
    } else {
      EXPECT_EQ(f.gold->GoldCount, c.coins);
      ASSERT_FALSE(f.popups.empty());
      EXPECT_EQ(f.popups.back(), "Not enough coins to purchase rope");
      EXPECT_EQ(f.cues, std::vector<int>{ERROR_BTN});
    }
  }
}

TEST(RopeTrap, SecondPostArmsATrapAcrossTheWholeSpan) {
  RopeField f;
  f.SetCoins(100);
  f.maker->RopeSecondPoint({1, 0, 1});  // no first post: nothing happens
  EXPECT_EQ(f.Count("RopePost2"), 0);
  RopeBridge* rope = f.Lay({0, 0, 0}, {10, 0.4f, 0});
  ASSERT_NE(rope, nullptr);
  EXPECT_FALSE(f.maker->makeRope);
  EXPECT_FALSE(f.maker->firstPointSet);
  EXPECT_EQ(f.Count("RopePost2"), 1);
  GameObject* post = rope->secondPoint.get();
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->transform.position(), glm::vec3(10, 3, 0));
  // Level, its x axis toward the first post.
  glm::vec3 x = post->transform.right();
  EXPECT_NEAR(x.x, -1, 1e-4f);
  EXPECT_NEAR(x.y, 0, 1e-4f);
  auto* box = post->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger);
  ASSERT_NE(post->GetComponent<Barrier>(), nullptr);
  f.host.Frame();
  Bounds b = box->bounds();
  // The box belongs to the post at x = 10 but reaches back to the first post at x = 0, so a
  // monster is caught anywhere along the span.
  EXPECT_NEAR(b.min().x, 0, 0.02f);
  EXPECT_NEAR(b.max().x, 10, 0.02f);
  EXPECT_LT(b.min().y, 0) << "the volume reaches the ground";
}

TEST(RopeTrap, HurtsAndSlowsGroundMonstersAtEveryCrossingOnly) {
  for (bool air : {false, true}) {
    SCOPED_TRACE(air ? "air" : "ground");
    RopeField f;
    f.SetCoins(100);
    f.Lay({0, 0, 0}, {12, 0, 0});
    MonsterController* m = f.Spawn({6, 0, 4}, air, 100);
    f.host.Frames(2);
    const float full = m->currentHP;
    // Walks 8 units in 40 steps, 0.2 per frame at the middle of the rope. With small steps the
    // monster is seen inside the trigger and does not jump over it.
    auto walk = [&](float fromZ, float toZ) {
      for (int i = 0; i <= 40; ++i) {
        m->transform().SetPosition({6, 0, fromZ + (toZ - fromZ) * i / 40.0f});
        f.host.Frame();
      }
    };
    walk(4, -4);
    // The 3 points are taken once per crossing, not for each frame spent inside. There and back
    // costs 6, and flying monsters lose nothing.
    EXPECT_FLOAT_EQ(full - m->currentHP, air ? 0 : 3);
    EXPECT_EQ(m->slowed, !air);
    EXPECT_EQ(f.Count("RopeLightning"), air ? 0 : 1);
    walk(-4, 4);
    EXPECT_FLOAT_EQ(full - m->currentHP, air ? 0 : 6) << "hurt again on the way back";
  }
}

TEST(RopeTrap, AFingerDownAgainMovesTheStandingPostInsteadOfPayingTwice) {
  RopeField f;
  // Enough for two ropes, so a second charge would go through and show up as 100 coins left
  // instead of 200.
  f.SetCoins(300);
  f.maker->StartRope();
  f.maker->RopeFirstPoint({0, 0, 0});
  f.host.Frame();
  f.maker->RopeFirstPoint({5, 0, 5});  // the lift of the first finger never came
  EXPECT_EQ(f.gold->GoldCount, 200);
  EXPECT_EQ(f.Count("RopePost1"), 1);
  EXPECT_EQ(f.maker->rope->transform().position(), glm::vec3(5, 3, 5));
  // firstP keeps the touched ground point at height 0, while the post itself is raised to 3.
  EXPECT_EQ(f.maker->firstP, glm::vec3(5, 0, 5));
}

// The lowest point of the rope and its length along its points.
std::pair<float, float> Shape(const RopeBridge* rope) {
  // Starts above any real height so that the first point replaces it. A rope without points would
  // give 1e9 and length 0.
  float low = 1e9f, len = 0;
  for (size_t i = 0; i < rope->ropeSegments.size(); ++i) {
    low = std::min(low, rope->ropeSegments[i].posNow.y);
    if (i > 0) len += glm::distance(rope->ropeSegments[i].posNow, rope->ropeSegments[i - 1].posNow);
  }
  return {low, len};
}

TEST(RopeTrap, RopeHangsBetweenItsPostsThenFreezes) {
  // The rope's own length lies between these spans: it hangs loose over 4 units and is stretched
  // over 12.
  const struct {
    float span;
    bool taut;
  } cases[] = {{4, false}, {12, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.span);
    RopeField f;
    f.SetCoins(100);
    RopeBridge* rope = f.Lay({0, 0, 0}, {c.span, 0, 0});
    ASSERT_EQ(rope->ropeSegments.size(), 35u);
    // Four seconds let the rope settle while it is still being moved. The 1.2 seconds further down
    // then pass the five-second mark.
    f.Seconds(4);
    ASSERT_TRUE(rope->enabled());
    auto [low, len] = Shape(rope);
    EXPECT_EQ(rope->ropeSegments.front().posNow, glm::vec3(0, 3, 0));
    // The last point is pinned before each pass of the constraints, so a
    // stretched rope ends a little short of its post.
    EXPECT_LT(glm::distance(rope->ropeSegments.back().posNow, glm::vec3(c.span, 3, 0)), 0.2f);
    if (c.taut) {
      EXPECT_GT(low, 2.0f) << "a rope shorter than the span is pulled nearly straight";
      // The slack allows for the end that falls short of its post: 98% of 12 is 11.76.
      EXPECT_GT(len, c.span * 0.98f);
    } else {
      EXPECT_LT(low, 0.5f) << "a long rope sags well below its posts";
      EXPECT_NEAR(len, rope->restLength(), 0.3f);
    }
    // Five seconds after the second post it stops moving, and its drawing stays.
    f.Seconds(1.2f);
    EXPECT_FALSE(rope->enabled());
    // A copy, so the points can be compared with themselves after another second.
    auto frozen = rope->ropeSegments;
    auto* line = rope->gameObject->GetComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->positionCount(), 35);
    f.Seconds(1);
    for (size_t i = 0; i < frozen.size(); ++i) EXPECT_EQ(rope->ropeSegments[i].posNow, frozen[i].posNow);
    // Point 17 is the middle one of 35, where sag shows most, so the drawn line must match the
    // points there too.
    EXPECT_EQ(line->GetPosition(17), frozen[17].posNow);
  }
}

}  // namespace
}  // namespace gh

#include "battle/GameManager.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/ui/event_system.h"
#include "turret_fixture.h"

namespace gh {
namespace {

// Through the hero's touch handler: press the rope button, put a finger down
// on open ground, drag, lift.
TEST(RopeTrap, PlayerLaysARopeWithOneDrag) {
  // A plain TEST has no fixture to reset the process-wide state, so it is done here at both ends.
  ResetProcessState();
  Session session(5);
  session.StartBattle(0, 0, 1, 1);
  ASSERT_TRUE(testing::RunUntilSetUp(session));
  auto* maker = Engine::Get().FindObjectOfType<RopeMaker>();
  ASSERT_NE(maker, nullptr);
  Camera* cam = Camera::main();
  glm::vec3 from(0);
  glm::vec2 down(0);
  for (const glm::vec3& s : testing::BuildSpots()) {
    glm::vec2 p = glm::vec2(cam->WorldToScreenPoint(s));
    // Leaves room for the drag of 120 by 60 pixels: the finger ends at most at (1020, 610).
    if (p.x > 150 && p.x < 900 && p.y > 250 && p.y < 550 && !ui::EventSystem::IsOverControl(p)) {
      from = s;
      down = p;
      break;
    }
  }
  ASSERT_NE(down, glm::vec2(0));
  const int coins = GoldManager::instance->GoldCount;
  ASSERT_TRUE(ui::EventSystem::PressByName("OptionsToggle"));  // the rope is on the options bar
  session.host.Frames(40);
  ASSERT_TRUE(ui::EventSystem::PressByName("RopeButton"));
  session.host.Frame();
  ASSERT_TRUE(maker->makeRope);
  Input::FingerDown(0, down);
  session.host.Frame();
  EXPECT_TRUE(maker->firstPointSet);
  const glm::vec2 up = down + glm::vec2(120, 60);
  // Ten moves of 12 by 6 pixels, one per frame, with the last exactly on up.
  for (int i = 1; i <= 10; ++i) {
    Input::FingerMove(0, down + (up - down) * (i / 10.0f));
    session.host.Frame();
  }
  RaycastHit under;
  // The ground under the finger is looked up before the lift, while no second post stands there.
  // It serves as the reference for both the pointer and the post.
  ASSERT_TRUE(Physics::RaycastFromScreen(up, &under));
  EXPECT_LT(glm::distance(maker->mousePointer->transform.position(), under.point), 0.1f)
      << "the pointer follows the finger";
  Input::FingerUp(0, up);
  session.host.Frames(2);
  EXPECT_FALSE(maker->makeRope);
  EXPECT_EQ(GoldManager::instance->GoldCount, coins - RopeMaker::kRopeCost);
  ASSERT_NE(maker->rope, nullptr);
  GameObject* second = maker->rope->secondPoint.get();
  ASSERT_NE(second, nullptr);
  // The post is an object of its own. If the pointer itself became the post, moving it for the
  // next rope would drag this one along.
  EXPECT_NE(second, maker->mousePointer);
  EXPECT_LT(glm::distance(second->transform.position(), glm::vec3(under.point.x, 3, under.point.z)), 0.1f);
  EXPECT_LT(glm::distance(maker->rope->transform().position(), glm::vec3(maker->firstP.x, 3, maker->firstP.z)), 0.01f);
  (void)from;
  ResetProcessState();
}

}  // namespace
}  // namespace gh
