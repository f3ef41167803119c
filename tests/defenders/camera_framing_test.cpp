#include <algorithm>
#include <string>

#include "defenders/CameraFraming.h"
#include "hero_fixture.h"

namespace gh::hero_test {
namespace {

struct ScreenCase {
  const char* name;
  glm::ivec2 size;
  float scale;  // the view's sizes against a 16:9 screen
};

// The real battle on screens of other shapes: the view keeps the width a 16:9
// screen shows, and the zoom bounds follow that framing.
class FramedBattle : public HeroBattle, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void SetUp() override {
    Camera::SetScreenSize(GetParam().size);
    HeroBattle::SetUp();
  }
  void TearDown() override {
    HeroBattle::TearDown();
    Camera::SetScreenSize({1280, 720});
  }
  // World units along the screen's longer side.
  float LongSideShown() const {
    const glm::vec2 s = GetParam().size;
    return 2 * camera->orthographicSize * std::max(s.x / s.y, 1.0f);
  }
};

TEST_P(FramedBattle, OpensOnTheReferenceWidthAndZoomsWithinBoundsRelativeToIt) {
  const ScreenCase c = GetParam();
  EXPECT_NEAR(FramingScale(c.size), c.scale, 1e-4f);
  EXPECT_NEAR(camera->orthographicSize, 30 * c.scale, 1e-3f);
  EXPECT_NEAR(LongSideShown(), 2 * 30 * 16.0f / 9.0f, 1e-2f) << "not the width a 16:9 screen shows";

  const glm::vec2 centre = glm::vec2(c.size) * 0.5f;
  for (int i = 0; i < 3; ++i) {
    Input::Pinch(9.0f, centre);
    Frames(4);
  }
  EXPECT_NEAR(camera->orthographicSize, 15 * c.scale, 1e-3f);
  for (int i = 0; i < 30; ++i) {
    Input::Pinch(0.05f, centre);
    Frames(4);
  }
  EXPECT_NEAR(camera->orthographicSize, 35 * c.scale, 1e-3f);
}

// Turning a tablet or resizing the window mid-battle keeps the player's zoom
// where it was between the bounds, and the bounds follow the new shape.
TEST_P(FramedBattle, AScreenThatChangesShapeKeepsTheZoomInItsBounds) {
  const ScreenCase c = GetParam();
  camera->orthographicSize = 33 * c.scale;
  Camera::SetScreenSize({1280, 720});
  Frames(2);
  EXPECT_NEAR(camera->orthographicSize, 33, 1e-3f);
  const glm::vec2 centre(640, 360);
  for (int i = 0; i < 30; ++i) {
    Input::Pinch(0.05f, centre);
    Frames(4);
  }
  EXPECT_NEAR(camera->orthographicSize, 35, 1e-3f);
  Camera::SetScreenSize(c.size);
  Frames(2);
  EXPECT_NEAR(camera->orthographicSize, 35 * c.scale, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, FramedBattle,
                         ::testing::Values(ScreenCase{"Wide16by9", {1280, 720}, 1.0f},
                                           ScreenCase{"Phone20by9", {2400, 1080}, 0.8f},
                                           ScreenCase{"SmallPhone", {844, 390}, (16.0f / 9.0f) / (844.0f / 390.0f)},
                                           ScreenCase{"Tablet4by3", {1024, 768}, 4.0f / 3.0f},
                                           ScreenCase{"Portrait", {720, 1280}, 16.0f / 9.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gh::hero_test
