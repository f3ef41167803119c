// Close-ups of the five turret kinds side by side, to look at by eye. A new
// profile owns one kind, so no script of touches can set this up; the battle,
// the menus, the rope and the fight are scripts/look/first-battle.script.
// Disabled: run with --gtest_also_run_disabled_tests --gtest_filter='*Look*'.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "battle/GoldManager.h"
#include "lobby/MainMenu.h"
#include "platform/camera.h"
#include "platform/render/render.h"
#include "turret_fixture.h"

namespace gh {
namespace {

std::string OutDir() {
  const char* d = std::getenv("GH_LOOK_DIR");
  return d ? d : "/tmp";
}

void CentreCamera(glm::vec3 p, float size) {
  Camera* cam = Camera::main();
  glm::vec3 f = cam->transform().forward();
  cam->transform().SetPosition(p - f * 117.0f);
  cam->orthographicSize = size;
}

void Shot(const std::string& name) {
  std::string err;
  ASSERT_TRUE(render::RenderToPng(1280, 720, OutDir() + "/" + name, &err)) << err;
}

TEST(DISABLED_TurretLook, AllKindsClose) {
  ResetProcessState();
  MainMenu::equippedTurrets.clear();
  Session session(3);
  session.StartBattle(0, 0, 1, 1);
  ASSERT_TRUE(testing::RunUntilSetUp(session));
  GoldManager::instance->UpdateGoldCount(5000);
  auto spots = testing::BuildSpots();
  ASSERT_GE(spots.size(), 5u);
  for (int i = 0; i < 5; ++i) ASSERT_NE(testing::Place(i, spots[i]), nullptr);
  session.host.Frames(10);
  for (int i = 0; i < 5; ++i) {
    CentreCamera(spots[i], 9);
    Shot("look_kind" + std::to_string(i) + ".png");
  }
}

}  // namespace
}  // namespace gh
