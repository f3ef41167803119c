// Health bars of the real battle drawn offscreen: the fill shows the fraction left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/GameManager.h"
#include "battle/Tower.h"
#include "monsters/MonsterController.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/render/render.h"
#include "tools/Session.h"

namespace gh {
namespace {

struct Span {
  int count = 0, minX = 1 << 30, maxX = -1;
};

// Pixels near `color` in a band around a screen point, with their x extent.
Span Find(const std::vector<uint8_t>& rgba, int w, int h, glm::vec3 at, int halfW, int halfH, glm::ivec3 color) {
  Span s;
  for (int y = static_cast<int>(at.y) - halfH; y <= static_cast<int>(at.y) + halfH; ++y)
    for (int x = static_cast<int>(at.x) - halfW; x <= static_cast<int>(at.x) + halfW; ++x) {
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      if (std::abs(p[0] - color.r) > 12 || std::abs(p[1] - color.g) > 12 || std::abs(p[2] - color.b) > 12) continue;
      ++s.count;
      s.minX = std::min(s.minX, x);
      s.maxX = std::max(s.maxX, x);
    }
  return s;
}

class HealthBars : public ::testing::TestWithParam<float> {};

// Zoomed in and out: the fill stands in front of its back plate at any size.
TEST_P(HealthBars, FillShowsTheFractionLeftOnTheTowerAndOnAMonster) {
  std::string why;
  if (!render::RenderingAvailable(&why)) GTEST_SKIP() << "no OpenGL context can be created here: " << why;
  constexpr int kW = 960, kH = 540;
  Camera::SetScreenSize({kW, kH});
  Session session(1);
  session.StartBattle(0, 0, 1, 1);
  MonsterController* monster = nullptr;
  for (int frame = 0; frame < 60 * 40 && !monster; ++frame) {
    session.host.Frame();
    for (MonsterController* m : session.engine.FindObjectsOfType<MonsterController>())
      if (m->agent && !m->dead) monster = m;
  }
  ASSERT_NE(monster, nullptr);
  Tower* tower = session.engine.FindObjectOfType<Tower>();
  ASSERT_NE(tower, nullptr);
  tower->DamageCheck(tower->hitPoints / 2);
  monster->DamageCheck(monster->hitPoints / 2);
  // The hit's number rises over the bar for under a second; the fill is
  // looked at once it has gone (a wider number had covered part of it).
  for (int i = 0; i < 60; ++i) session.host.Frame();
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  cam->orthographicSize = GetParam();
  session.host.Frame();

  struct Bar {
    const char* what;
    Transform* fill;
    glm::ivec3 color;
  };
  for (Bar b :
       {Bar{"tower", tower->towerHealth, {0x4C, 0xD9, 0x64}}, Bar{"monster", monster->monsterHealth, {217, 38, 31}}}) {
    ASSERT_NE(b.fill, nullptr) << b.what;
    Transform* bar = b.fill->parent();
    // Bring the bar to the middle of the view, as a pan would.
    glm::vec3 d = bar->position() - cam->transform().position();
    glm::vec3 fwd = cam->transform().forward();
    cam->transform().SetPosition(cam->transform().position() + d - fwd * glm::dot(d, fwd));
    session.host.Frame();
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(render::RenderToPixels(kW, kH, &rgba, &why)) << why;
    glm::vec3 centre = cam->WorldToScreenPoint(bar->position());
    // The bar's full width on screen, from its world size.
    float worldWidth = 3.0f * glm::length(glm::vec3(bar->LocalToWorld()[0]));
    if (std::string(b.what) == "tower")
      worldWidth = 2 * std::abs(b.fill->localPosition.x) * glm::length(glm::vec3(bar->LocalToWorld()[0]));
    float pxPerUnit = kH / (2 * cam->orthographicSize);
    int full = static_cast<int>(worldWidth * pxPerUnit);
    Span s = Find(rgba, kW, kH, centre, full, 12, b.color);
    ASSERT_GT(s.count, 0) << b.what << ": the fill does not show at " << centre.x << "," << centre.y;
    int shown = s.maxX - s.minX + 1;
    EXPECT_NEAR(shown, full / 2, full / 6 + 2) << b.what << ": the fill shows half the bar";
    EXPECT_LT(s.maxX, centre.x + full / 6 + 2) << b.what << ": the fill ends near the middle";
  }
}

INSTANTIATE_TEST_SUITE_P(Zoom, HealthBars, ::testing::Values(15.0f, 35.0f));

}  // namespace
}  // namespace gh
