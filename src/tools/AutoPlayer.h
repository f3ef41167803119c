#pragma once
#include <deque>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace gh {

// The reference player: looks at the field like a person would and acts only
// through what a person can do (buttons and touches). It builds turrets beside
// the road near the tower and spends spare coins on damage upgrades.
class AutoPlayer {
 public:
  // Call once per frame before the engine steps.
  void Tick();

 private:
  void Plan();
  void ChooseSpots();
  bool Tap(glm::vec3 world);
  glm::vec3 TakeBestSpot(bool nearTower);
  int ChooseTurret() const;
  std::deque<std::function<void()>> actions_;
  std::vector<glm::vec3> spots_;
  std::vector<std::pair<glm::vec3, int>> road_;  // road cells and how many turrets watch each
  bool spotsChosen_ = false;
  int roads_ = 1;
  int waitFrames_ = 0;
  size_t upgradeTurn_ = 0;
};

}  // namespace gh
