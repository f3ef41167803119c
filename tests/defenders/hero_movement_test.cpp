/*
 * Walks a bare character with the input axes on the headless host, and checks the angle damping by
 * itself. A Walker builds the camera and the character and runs one frame; a test then sets the
 * axes, runs frames and compares position, facing and the "Move" flag. The axes belong to the
 * whole process, so Walker resets the input when it starts and when it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tools/Session.h"
#include "defenders/CharacterMovement.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace gh {
namespace {

// A character steered by the axes under a camera turned `cameraYaw` about y.
struct Walker {
  Engine engine;
  HeadlessHost host;
  GameObject* body = nullptr;
  CharacterMovement* move = nullptr;
  Animator* animator = nullptr;
  explicit Walker(float cameraYaw) {
    ResetProcessState();
    Input::Reset();
    GameObject* cam = NewObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    // The camera also looks 50 degrees down, so the test would notice if that tilt leaked into the
    // walking speed or height.
    cam->transform.SetEulerAngles({50, cameraYaw, 0});
    body = NewObject("Walker");
    animator = body->AddComponent<Animator>();
    body->AddComponent<CharacterController>();
    move = body->AddComponent<CharacterMovement>();
    host.Frame();
  }
  ~Walker() { Input::Reset(); }
};

struct AxisCase {
  const char* name;
  float cameraYaw, h, v;
  float expectedYaw;  // where the walk heads, degrees clockwise from +z
};

class HeroStickWalk : public ::testing::TestWithParam<AxisCase> {};

TEST_P(HeroStickWalk, WalksAtSpeedWhereTheStickPointsSeenFromTheCamera) {
  const AxisCase c = GetParam();
  Walker w(c.cameraYaw);
  Input::SetAxis("Horizontal", c.h);
  Input::SetAxis("Vertical", c.v);
  const glm::vec3 p0 = w.body->transform.position();
  // Sixty frames are one second, so the distance covered should equal the speed.
  w.host.Frames(60);
  const glm::vec3 d = w.body->transform.position() - p0;
  const float r = glm::radians(c.expectedYaw);
  // Yaw 90 gives sine 1 and cosine 0, a walk along +x. Yaw -135 gives about -0.707 for both, so a
  // diagonal stick is no faster than a straight one.
  EXPECT_NEAR(d.x, std::sin(r) * w.move->speed, 0.05f);
  EXPECT_NEAR(d.z, std::cos(r) * w.move->speed, 0.05f);
  EXPECT_NEAR(d.y, 0, 1e-4f) << "the character left the ground";
  EXPECT_TRUE(w.animator->GetBool("Move"));
  // Turned smoothly onto the heading, without going past it.
  EXPECT_NEAR(std::remainder(w.body->transform.eulerAngles().y - c.expectedYaw, 360.0f), 0, 0.5f);
  Input::SetAxis("Horizontal", 0);
  Input::SetAxis("Vertical", 0);
  // Taken before the frames after release, so any coasting counts as movement.
  const glm::vec3 p1 = w.body->transform.position();
  w.host.Frames(10);
  EXPECT_FALSE(w.animator->GetBool("Move"));
  EXPECT_LT(glm::distance(w.body->transform.position(), p1), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Sticks, HeroStickWalk,
                         ::testing::Values(AxisCase{"Up", 0, 0, 1, 0}, AxisCase{"Right", 0, 1, 0, 90},
                                           AxisCase{"UpUnderATurnedCamera", 90, 0, 1, 90},
                                           AxisCase{"DownLeft", 0, -1, -1, -135},
                                           AxisCase{"HalfStickFullSpeed", 0, 0.5f, 0, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeroSmoothTurn, TakesTheShortWayRoundAndNeverOvershoots) {
  float v = 0, a = 170;
  for (int i = 0; i < 120; ++i) {
    // v carries the turning speed from one call to the next, and a is fed back without wrapping.
    // The target -170 is therefore reached as 190, after 120 steps of 1/60 s, which is twenty
    // times the smoothing time.
    const float next = SmoothDampAngle(a, -170, &v, 0.1f, 1.0f / 60);
    // From 170 to -170 is 20 degrees forward through 180, not 340 back.
    EXPECT_GE(next, a - 1e-3f) << "turned the long way at frame " << i;
    EXPECT_LE(next, 190.0f + 1e-3f) << "overshot at frame " << i;
    a = next;
  }
  EXPECT_NEAR(a, 190.0f, 0.01f);
}

}  // namespace
}  // namespace gh
