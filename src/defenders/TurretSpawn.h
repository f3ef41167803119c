#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/behaviour.h"

namespace gh {

class Turret;
class TurretController;
class RopeMaker;
class TutorialDispatch;
class GoldManager;
class ParticleSystem;
struct RaycastHit;
namespace ui {
class Image;
class Label;
struct Rect;
}  // namespace ui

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
  std::vector<ui::Image*> turretSpawnIcons;  // the picture on each ring button
  float selectionCircleRadius = 125;
  GameObject* statsDisplayWindow = nullptr;
  ui::Label* statsTitle = nullptr;
  ui::Label* statsDetail = nullptr;
  // Under the option panel: the selected turret's level, damage per second,
  // range and what selling it pays.
  ui::Label* statsSummary = nullptr;
  std::vector<GameObject*> options;
  std::vector<GameObject*> optionConfirmations;
  TurretController* turret = nullptr;
  RopeMaker* ropeMaker = nullptr;
  ParticleSystem* levelUpParticle = nullptr;
  ParticleSystem* turretSetupDust = nullptr;
  // Placed in this battle, in order. A sold turret stays listed until its
  // object is destroyed (10 s after the sale); then it leaves the list.
  std::vector<TurretController*> turretControllers;
  TutorialDispatch* tutorialManager = nullptr;
  // The HUD the ring and the option panel keep off wherever the turret stands
  // (the options bar, the set-up and pause buttons, the coin count), as each
  // shows when the menu opens.
  std::vector<GameObject*> keepClearOf;

  // The ring, the option panel, the placement marks and effects, the rope
  // maker and the guided steps: what the battle scene's builder wires.
  std::vector<RequiredRef> RequiredRefs() const override;
  void Start() override;

  void TurretSpawnClicked();
  void SpawnUI(const RaycastHit& hit);
  void SpawnTurret(int i);
  void TurretStats(TurretController* controller);
  void TurretOptions(int type);
  void TurretChanges(int type);
  void ResetTurretOptions();
  void TurnOffTurretUI();
  void SetupSpawnUI();
  // The ring or the option panel is on screen.
  bool menuShown() const;

  // "General" number text of the option descriptions: 1.5, 19, 0.85.
  static std::string FormatNumber(float v);
  // "Level 2 · 24 DPS · Range 18 · Sells for 100" of a placed turret.
  static std::string Summary(const TurretController& t);
  // Level-ups bought for a turret, from its prices (each starts at one step and grows by one).
  static int LevelUps(const TurretController& t);
  // A turret this menu placed is going away for good.
  void Forget(TurretController* controller);

 private:
  GoldManager* Gold() const;
  bool Selected() const;
  void Report(int step);
  void PlaceOnScreen(GameObject* ui, glm::vec2 screen) const;
  // How far a menu covering `menu` must move to keep off `keepClearOf`.
  glm::vec2 ClearOfHud(const ui::Rect& menu) const;
  void ScaleRangeCircle();
  void RefreshSummary();
};

}  // namespace gh
