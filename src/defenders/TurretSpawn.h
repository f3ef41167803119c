#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/behaviour.h"

namespace gh {

class Turret;
class TurretController;
class RopeMaker;
class Tutorial;
class GoldManager;
struct RaycastHit;

// The battle's turret menu: the ring of equipped turrets, placement for coins,
// and the option panel of a placed turret.
class TurretSpawn : public Behaviour {
 public:
  static constexpr float RADIUS_DIVISION_VALUE = 2.42105f;

  std::vector<Turret*> turrets;
  bool turretSpawnClicked = false;
  GameObject* turretSelectUI = nullptr;
  GameObject* turretStatsUI = nullptr;
  GameObject* turretIndicator = nullptr;
  GameObject* turretRange = nullptr;
  glm::vec3 point{0};
  std::vector<GameObject*> turretSpawnTurrets;
  float selectionCircleRadius = 125;
  GameObject* statsDisplayWindow = nullptr;
  std::vector<GameObject*> options;
  std::vector<GameObject*> optionConfirmations;
  TurretController* turret = nullptr;
  RopeMaker* ropeMaker = nullptr;
  std::vector<TurretController*> turretControllers;
  Tutorial* tutorialManager = nullptr;

  void TurretSpawnClicked();
  void SpawnUI(const RaycastHit& hit);
  void SpawnTurret(int i);
  void TurretStats(TurretController* controller);
  void TurretOptions(int type);
  void TurnOffTurretUI();
  // The ring or the option panel is on screen.
  bool menuShown() const;
};

}  // namespace gh
