#pragma once
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include <glm/glm.hpp>

namespace gh {

class MonsterController;
class TurretController;

// The reference player: looks at the field like a person would and acts only
// through what a person can do (buttons, taps and drags). It keeps buying what
// adds the most firepower per coin: a first turret on every road, a sky gun when
// flyers come, a rope across each road in front of its turrets, then more
// turrets or level-ups, whichever pays more; and it walks the hero to the
// monster nearest the tower.
class AutoPlayer {
 public:
  struct Style {
    int maxTurrets = -1;  // negative: no limit
    bool levelUps = true;
    bool ropes = true;
    bool hero = true;
  };
  AutoPlayer() = default;
  explicit AutoPlayer(Style style) : style_(style) {}

  // Call once per frame before the engine steps.
  void Tick();

  int turretsPlaced() const { return turretsPlaced_; }
  int levelUps() const { return levelUps_; }
  int ropes() const { return ropesLaid_; }

 private:
  struct RoadCell {
    glm::vec3 pos;
    int road = 0;
    int dir = 0;      // where the road leaves the cell, toward the border
    int watched = 0;  // turrets that reach it
  };
  struct Spot {
    glm::vec3 pos;
    int road = 0;
  };
  void Plan();
  void ChooseSpots();
  // Queues a tap at a ground point, panning the camera first when it is off screen.
  void QueueTap(glm::vec3 world);
  void QueuePanTo(glm::vec3 world, int dragsLeft = 4);
  void QueueRope(glm::vec3 from, glm::vec3 to);
  bool OnScreen(glm::vec3 world, float margin) const;
  size_t BestSpot(bool sky) const;
  void TakeSpot(size_t i);
  // The best firepower per coin that hits the ground (or the sky), within the
  // budget when one fits it.
  int ChooseTurret(bool sky, int budget = 1 << 30) const;
  bool AirComing() const;
  bool AirNow() const;
  bool AirSoon() const;
  bool GroundComing() const;
  bool MonstersOnField() const;
  float RoadShare(const TurretController& tc) const;
  bool PlanRope(int coins);
  void PlanHero();

  Style style_;
  std::deque<std::function<void()>> actions_;
  std::vector<Spot> spots_;
  std::vector<RoadCell> road_;
  std::vector<int> ropesOnRoad_;
  std::vector<int> turretsOnRoad_;
  bool spotsChosen_ = false;
  int roads_ = 1;
  int towerWatchers_ = 0;  // turrets placed close enough to shoot at the tower's attackers
  int waitFrames_ = 0;
  int turretsPlaced_ = 0;
  int levelUps_ = 0;
  int ropesLaid_ = 0;
  double nextHeroMove_ = 0;
  double nextStuckCheck_ = 0;
  std::vector<std::pair<MonsterController*, glm::vec3>> lastSeen_;
  std::map<const TurretController*, double> levelUpBlocked_;  // game time until which it is skipped  // positions at the last check
};

}  // namespace gh
