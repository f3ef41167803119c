// Screenshots for looking at the turrets, the menus and the rope by eye.
// Disabled: run with --gtest_also_run_disabled_tests --gtest_filter='*Look*'.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "battle/GoldManager.h"
#include "defenders/RopeMaker.h"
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

TEST(DISABLED_TurretLook, BattleWithTurrets) {
  ResetProcessState();
  Session session(7);
  session.StartBattle(0, 0, 1, 3);
  ASSERT_TRUE(testing::RunUntilSetUp(session));
  GoldManager::instance->UpdateGoldCount(5000);
  auto spots = testing::BuildSpots();
  ASSERT_GE(spots.size(), 5u);
  for (int i = 0; i < 5; ++i) ASSERT_NE(testing::Place(i, spots[i]), nullptr);
  session.host.Frames(60 * 14);
  Shot("look_battle.png");
  CentreCamera(spots[0], 14);
  Shot("look_close0.png");
  CentreCamera(spots[2], 14);
  Shot("look_close2.png");
  TurretSpawn* menu = testing::Menu();
  menu->TurretStats(menu->turretControllers[0]);
  menu->TurretOptions(0);
  Shot("look_panel.png");
  menu->TurnOffTurretUI();
  RaycastHit hit;
  ASSERT_TRUE(testing::GroundHit(spots[6], &hit));
  menu->SpawnUI(hit);
  Shot("look_ring.png");
  menu->TurnOffTurretUI();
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
