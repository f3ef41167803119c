// Screenshots for looking at the turrets, the menus and the rope by eye.
// Disabled: run with --gtest_also_run_disabled_tests --gtest_filter='*Look*'.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "battle/GoldManager.h"
#include "defenders/ProjectileTravel.h"
#include "platform/mesh.h"
#include "platform/particles.h"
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

namespace gh {
namespace {

TEST(DISABLED_TurretLook, FightAndRope) {
  ResetProcessState();
  Session session(7);
  session.StartBattle(0, 0, 1, 2);
  ASSERT_TRUE(testing::RunUntilSetUp(session));
  GoldManager::instance->UpdateGoldCount(5000);
  auto spots = testing::BuildSpots();
  for (int i = 0; i < 4; ++i) ASSERT_NE(testing::Place(i == 3 ? 1 : i % 2, spots[i]), nullptr);
  auto* rope = Engine::Get().FindObjectOfType<RopeMaker>();
  rope->StartRope();
  rope->RopeFirstPoint(spots[4]);
  session.host.Frames(2);
  rope->mousePointer->transform.SetPosition(spots[4] + glm::vec3(0, 0, -12));
  session.host.Frames(2);
  rope->RopeSecondPoint(rope->mousePointer->transform.position());
  for (int k = 0; k < 6; ++k) {
    session.host.Frames(60 * 4);
    Shot("look_fight" + std::to_string(k) + ".png");
  }
  CentreCamera(spots[4], 16);
  Shot("look_rope.png");
  // Close up on a repeater while it fires.
  for (int f = 0; f < 60 * 60; ++f) {
    session.host.Frame();
    TurretController* busy = nullptr;
    for (TurretController* t : testing::Menu()->turretControllers)
      if (t->gameObject->name == "Repeater" && !t->muzzleFlashes().empty() && t->muzzleFlashes()[0]->isPlaying())
        busy = t;
    if (!busy) continue;
    CentreCamera(busy->transform().position(), 12);
    for (int k = 0; k < 6; ++k) {
      Shot("look_action" + std::to_string(k) + ".png");
      if (std::getenv("GH_LOOK_DEBUG")) {
        for (ProjectileTravel* p : Engine::Get().FindObjectsOfType<ProjectileTravel>()) {
          auto* r = p->gameObject->GetComponent<MeshRenderer>();
          glm::vec3 at = p->transform().position();
          std::printf("shot at %.1f %.1f %.1f visible %d delay %.2f\n", at.x, at.y, at.z, r ? r->visible : -1, p->delayTimer);
        }
        for (ParticleSystem* f : busy->muzzleFlashes())
          std::printf("flash playing %d visible %d\n", f->isPlaying(), f->gameObject->GetComponent<MeshRenderer>()->visible);
      }
      session.host.Frames(3);
    }
    break;
  }
}

}  // namespace
}  // namespace gh
