#pragma once
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "tools/PlayerView.h"

namespace gh {

// The reference player: decides from a BattleView, what a person sees of the
// battle, and acts only through what a person can do (buttons, taps and
// drags), at a person's pace. It keeps buying what adds the most firepower per
// coin: a first turret on every road, a sky gun once it sees flyers coming, a
// rope across each road in front of its turrets, then more turrets or
// level-ups, whichever pays more; and it walks the hero toward the monster
// nearest the tower. A monster striking the tower comes before all that: a
// turret goes beside it unless two already reach it, and once the tower has
// been struck (or the level was lost before) a gun for walkers and, with
// flyers met, one for flyers stand where they reach the tower.
class AutoPlayer {
 public:
  struct Style {
    int maxTurrets = -1;  // negative: no limit
    bool levelUps = true;
    bool ropes = true;
    bool hero = true;
    // It lost this level last time, as a person remembers: guns first, two a
    // road, before any level-up or rope.
    bool lostHereBefore = false;
  };
  // What it decided to do, in order; the touches that do it follow.
  struct Intent {
    enum class Kind { Place, LevelUp, Rope, Hero } kind;
    int ringIndex = -1;  // Place: the ring entry; LevelUp: 0 speed, 2 damage
    glm::vec3 at{0.0f};
  };
  AutoPlayer() = default;
  explicit AutoPlayer(Style style) : style_(style) {}

  // Call once per frame before the engine steps: looks at the screen when it
  // has nothing left to do, then goes on with its touches.
  void Tick();
  // One look at the battle and what it makes of it (queued touches).
  void Decide(const BattleView& view);

  int turretsPlaced() const { return turretsPlaced_; }
  int levelUps() const { return levelUps_; }
  int ropes() const { return ropesLaid_; }
  const std::vector<Intent>& intents() const { return intents_; }
  // Gestures begun (taps, drags, button presses): the pace a person keeps.
  long gestures() const { return gestures_; }

  // At most this many gestures a second on average, a few in a burst.
  static constexpr float kGesturesPerSecond = 3.0f;
  static constexpr float kBurst = 3.0f;

 private:
  struct RoadCell {
    glm::vec3 pos;
    int road = 0;
    int dir = 0;      // where the road leaves the cell, toward the border
    int inDir = 0;    // where it comes from, toward the tower
    int watched = 0;  // turrets that reach it
  };
  struct Spot {
    glm::vec3 pos;
    int road = 0;
  };
  struct Action {
    std::function<void()> run;
    bool gesture = false;  // a finger put down or a button pressed
  };
  void ChooseSpots(const BattleView& v);
  void QueueTap(glm::vec3 world);
  void QueuePress(const char* name);
  void QueuePanTo(glm::vec3 world, int dragsLeft = 4);
  void QueueRope(glm::vec3 from, glm::vec3 to);
  void LayRope(glm::vec3 from, glm::vec3 to);
  int ropeTries_ = 0;
  void QueuePlace(const BattleView& v, size_t spot, int ringIndex);
  size_t BestSpot(bool sky) const;
  void TakeSpot(size_t i, bool watchesRoad);
  int ChooseTurret(const BattleView& v, bool sky, int budget = 1 << 30) const;
  bool PlanRope(const BattleView& v);
  void PlanHero(const BattleView& v);
  void CheckLevelUp(const BattleView& v);
  // Decide's steps, in order; each of the first two says whether it took the look.
  struct Outlook {
    int coins = 0;
    int groundGuns = 0, airGuns = 0;  // placed turrets that hit walkers, flyers
    bool airNow = false;              // flyers on the field or coming next
    bool groundNow = false;           // walkers on the field or coming next
    bool canPlace = false;            // a free spot and the style allows one more
  };
  Outlook Look(const BattleView& v) const;
  bool DefendTower(const BattleView& v, const Outlook& o);
  bool GuardTower(const BattleView& v, const Outlook& o);
  size_t SpotNear(glm::vec3 at, float within) const;
  bool PlaceByStuckMonster(const BattleView& v, const Outlook& o);
  bool PlaceWhatIsLacking(const BattleView& v, const Outlook& o);
  void BuyMostFirepower(const BattleView& v, const Outlook& o);
  bool GunsFirst(const Outlook& o) const;
  void QueueLevelUp(const BattleView::PlacedTurret& tc, int type);

  Style style_;
  std::deque<Action> actions_;
  std::vector<Intent> intents_;
  std::vector<Spot> spots_;
  std::vector<RoadCell> road_;
  std::vector<int> ropesOnRoad_;
  std::vector<int> turretsOnRoad_;
  bool spotsChosen_ = false;
  int roads_ = 1;
  int fieldHalf_ = 3;
  int towerWatchers_ = 0;
  float lastTowerHealth_ = 1.0f;
  bool towerStruck_ = false;  // the health bar has fallen this battle
  double nextDefence_ = 0;  // turrets placed close enough to shoot at the tower's attackers
  int waitFrames_ = 0;
  float gestureBudget_ = kBurst;
  long gestures_ = 0;
  int turretsPlaced_ = 0;
  int levelUps_ = 0;
  int ropesLaid_ = 0;
  double nextHeroMove_ = 0;
  double nextStuckCheck_ = 0;
  double now_ = 0;
  std::map<int, glm::vec3> lastSeen_;     // monster positions at the last check
  std::map<int, double> levelUpBlocked_;  // turret id -> game time until which it is skipped
  struct PendingLevelUp {
    int turret = 0, type = 0, priceBefore = 0;
  };
  std::vector<PendingLevelUp> pending_;
};

}  // namespace gh
