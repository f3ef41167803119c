// Taps in placement mode on the real first battle, with a finger on the
// screen: every square the build tint shows opens the ring under the finger,
// wherever in the square it lands; what is not ground shows the cross.
#include <gtest/gtest.h>

#include <string>

#include "defenders/BuildSpot.h"
#include "defenders/PlayerController.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/ui/event_system.h"
#include "turret_fixture.h"

namespace gh {
namespace {

class PlacementTaps : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    session = std::make_unique<Session>(1);
    session->StartBattle(0, 0, 1, 1);
    ASSERT_TRUE(testing::RunUntilSetUp(*session));
    GameManager::instance->STOP = true;  // no wave comes while the field is tapped
    menu = testing::Menu();
    hero = Engine::Get().FindObjectOfType<PlayerController>();
    ASSERT_TRUE(menu && hero && hero->CROSS);
  }
  void TearDown() override { ResetProcessState(); }

  // Placement mode, then a finger down and up on the ground point; whether the
  // ring opened. The ring is closed again after.
  bool RingAt(glm::vec3 p, glm::vec3* spot = nullptr) {
    const glm::vec3 s = Camera::main()->WorldToScreenPoint(p);
    EXPECT_TRUE(ui::EventSystem::PressByName("TurretSetupButton"));
    session->host.Frame();
    Input::FingerDown(0, {s.x, s.y});
    session->host.Frame();
    Input::FingerUp(0, {s.x, s.y});
    session->host.Frame();
    const bool open = menu->turretSelectUI->activeSelf();
    if (spot) *spot = menu->point;
    menu->TurnOffTurretUI();
    menu->turretSpawnClicked = false;
    return open;
  }
  bool OnScreen(glm::vec3 p) const {
    const glm::vec3 s = Camera::main()->WorldToScreenPoint(p);
    return s.x > 0 && s.y > 0 && s.x < Camera::screenSize().x && s.y < Camera::screenSize().y &&
           !ui::EventSystem::IsOverControl({s.x, s.y});
  }

  std::unique_ptr<Session> session;
  TurretSpawn* menu = nullptr;
  PlayerController* hero = nullptr;
};

// Near each corner of every square in sight: a square's centre can be clear
// of a rock that its corner is not.
TEST_F(PlacementTaps, EveryTintedSquareOpensTheRingWhereverTheFingerLands) {
  ProceduralGeneration* gen = Engine::Get().FindObjectOfType<ProceduralGeneration>();
  ASSERT_NE(gen, nullptr);
  const float k = buildspot::kTintStep / 2 - 0.05f;
  int squares = 0;
  for (const Ref<GameObject>& ref : gen->fillUpTiles) {
    const GameObject* tile = ref.get();
    if (!tile || tile->layer != LayerMask::Ground) continue;
    const glm::vec3 c = tile->transform.position();
    for (float x = -3.75f; x < 5; x += buildspot::kTintStep)
      for (float z = -3.75f; z < 5; z += buildspot::kTintStep) {
        const glm::vec3 centre = c + glm::vec3(x, 0, z);
        if (buildspot::Taken(centre, tile, menu) || !OnScreen(centre)) continue;
        ++squares;
        for (glm::vec3 d : {glm::vec3(-k, 0, -k), glm::vec3(k, 0, -k), glm::vec3(-k, 0, k),
                            glm::vec3(k, 0, k)}) {
          const glm::vec3 p = centre + d;
          if (!OnScreen(p)) continue;
          glm::vec3 spot;
          ASSERT_TRUE(RingAt(p, &spot)) << "no ring at " << p.x << "," << p.z << " (" << tile->name << ")";
          EXPECT_FALSE(buildspot::Taken(spot, tile, menu)) << "the turret would stand in a rock at " << spot.x << ","
                                                           << spot.z;
          EXPECT_FALSE(hero->CROSS->activeSelf()) << p.x << "," << p.z;
        }
      }
  }
  EXPECT_GT(squares, 100) << "too little of the field in sight to mean anything";
}

// A cross, and no ring, where no turret may stand.
TEST_F(PlacementTaps, RefusedSpotsShowTheCross) {
  struct Case {
    const char* what;
    glm::vec3 at;
  };
  for (const Case& c : {Case{"beyond the field, on the clouds", {-38, 0, -6}}, Case{"on a bush", {28, 0, -22}},
                        Case{"on the tower's plaza", {0, 0, -4}}}) {
    hero->CROSS->SetActive(false);
    EXPECT_FALSE(RingAt(c.at)) << c.what;
    EXPECT_TRUE(hero->CROSS->activeSelf()) << c.what << ": nothing told the player";
  }
}

}  // namespace
}  // namespace gh
