/*
 * Feeds synthetic finger events into the touch input and the UI event system and checks what later
 * frames make of them. Every test builds an Engine first and a HeadlessHost after it, queues
 * events through static Input calls, then runs host frames so that the events turn into touches
 * and clicks. Touches are read back only after a frame has run.
 */
#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

std::vector<TouchPhase> Phases() {
  std::vector<TouchPhase> out;
  for (const Touch& t : Input::touches()) out.push_back(t.phase);
  return out;
}

TEST(Input, ATapIsSeenAsBeganThenEndedEvenWithinOneFrame) {
  Engine engine;
  HeadlessHost host;
  Input::FingerDown(0, {100, 100});
  Input::FingerUp(0, {100, 100});
  host.Frame();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Began}));
  host.Frame();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Ended}));
  host.Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, DragReportsMovementSinceLastFrame) {
  Engine engine;
  HeadlessHost host;
  Input::FingerDown(3, {10, 10});
  host.Frame();
  // The first frame reports Began, so a second one with no movement is needed before the finger
  // counts as Stationary.
  host.Frame();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Stationary}));
  Input::FingerMove(3, {25, 5});
  host.Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The finger went from (10, 10) to (25, 5), so the delta is (15, -5).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(15, -5));
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
}

TEST(Input, PinchIsTwoFingersSpreadingByTheFactor) {
  Engine engine;
  HeadlessHost host;
  Input::Pinch(2.0f, {640, 360});
  host.Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  host.Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
  float now = glm::length(a.position - b.position);
  // Taking each finger's delta off its position gives where it was a frame earlier, so the ratio
  // compares the finger gap across one frame.
  float prev = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
  EXPECT_FLOAT_EQ(now / prev, 2.0f);
  host.Frames(2);
  EXPECT_TRUE(Input::idle());
}

TEST(EventSystem, TopmostControlTakesTheTapAndGroupsThatDontBlockLetItThrough) {
  Engine engine;
  HeadlessHost host;
  Camera::SetScreenSize({1920, 1080});
  GameObject* canvas = NewObject("Canvas");
  canvas->AddComponent<ui::Canvas>();
  canvas->AddComponent<ui::RectTransform>()->Stretch();
  // Both buttons get the same 200 by 200 rect, so they cover each other and only the order of
  // creation decides which is on top.
  auto make = [&](const char* name) {
    GameObject* o = NewObject(name, &canvas->transform);
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->sizeDelta = {200, 200};
    o->AddComponent<ui::Image>();
    return o->AddComponent<ui::Button>();
  };
  int below = 0, above = 0;
  make("Below")->AddListener([&] { ++below; });
  ui::Button* top = make("Above");
  top->AddListener([&] { ++above; });
  glm::vec2 centre(960, 540);
  EXPECT_TRUE(ui::EventSystem::IsOverControl(centre));
  EXPECT_FALSE(ui::EventSystem::IsOverControl({10, 10}));
  Input::FingerDown(0, centre);
  Input::FingerUp(0, centre);
  // A tap needs two frames, one for Began and one for Ended, before the click can be counted.
  host.Frames(2);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  top->gameObject->AddComponent<ui::UIGroup>()->blocksRaycasts = false;
  Input::FingerDown(0, centre);
  Input::FingerUp(0, centre);
  host.Frames(2);
  EXPECT_EQ(below, 1);
  // A press that slides off the button before lifting does not click.
  Input::FingerDown(0, centre);
  host.Frame();
  Input::FingerMove(0, {10, 10});
  Input::FingerUp(0, {10, 10});
  host.Frames(2);
  EXPECT_EQ(below, 1);
  EXPECT_TRUE(ui::EventSystem::PressByName("Below"));
  EXPECT_EQ(below, 2);
  EXPECT_FALSE(ui::EventSystem::PressByName("Nothing"));
}

}  // namespace
}  // namespace gh
