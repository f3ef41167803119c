#pragma once
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace gh {

// What a player of a battle can see at one moment: the HUD (coins, the wave
// strip's icon, the tower's health), the monster book (kinds met and whether
// they fly), the field (its road, the monsters walking or flying on it), the
// turret ring and the placed turrets with what their panels show. The
// reference player decides from this alone; it is rebuilt from the screen's
// sources every time the player looks.
struct BattleView {
  bool ready = false;  // the battle runs and its buttons work (not ending, not set up yet)

  int coins = 0;
  int ropeCost = 0;          // the rope button's price
  float towerHealth = 1.0f;  // the tower's health bar, 0..1

  // The wave strip: the icon of the wave under way or, between waves, of the
  // wave coming next. The picture names a kind; whether it flies is known only
  // for a kind in the book.
  bool waveUnderWay = false;
  int waveKind = -1;              // -1: no icon shows a wave any more
  std::optional<bool> waveFlies;  // empty: a kind not met yet
  bool anyFlyerMet = false;       // the book holds a flying kind

  struct RoadCell {
    glm::vec3 pos{0.0f};
    int dir = 0;  // where the road leaves the cell toward the border: 1 left, 2 up, 3 right, 4 down
  };
  std::vector<RoadCell> road;  // the field's road cells in the order they run out from the tower
  int fieldHalf = 3;           // cells from the tower to the border ring, each way

  struct SeenMonster {
    int id = 0;  // the same monster keeps its id while it lives
    glm::vec3 pos{0.0f};
    bool flies = false;
  };
  std::vector<SeenMonster> monsters;  // alive ones on the field

  enum class Hits { Ground, Air, Both };
  struct RingTurret {  // one entry of the placement ring, as the lobby showed it
    Hits hits = Hits::Ground;
    int cost = 0;
    float speed = 0, damage = 0, range = 0;
    bool arc = false;
  };
  std::vector<RingTurret> ring;

  struct PlacedTurret {  // what tapping it shows: its stats and level-up prices
    int id = 0;
    int ringIndex = -1;
    glm::vec3 pos{0.0f};
    Hits hits = Hits::Ground;
    bool arc = false;
    float speed = 0, damage = 0, range = 0;
    float speedRate = 0, damageRate = 0;
    int speedPrice = 0, damagePrice = 0;
  };
  std::vector<PlacedTurret> turrets;
  bool turretPanelOpen = false;  // a turret's panel or the ring is on screen
  bool optionsBarOut = false;    // the options bar (pause, speed, rope) is pulled out

  bool heroArmed = false;  // the hero carries a gun

  // Where the trees and rocks of the field leave room for a turret: the open
  // point of the cell round `centre` nearest `preferred`, none if the cell is full.
  std::function<std::optional<glm::vec3>(glm::vec3 centre, glm::vec3 preferred)> openSpot;
};

// Reads the screen's sources into a view: the only place the reference player
// touches the game's state.
BattleView ReadBattleView();

}  // namespace gh
