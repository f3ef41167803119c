#pragma once
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "platform/object.h"

namespace gh {

// One road tile in place. A value: copied on assignment, changed by writing a
// whole record back into its slot.
struct Unit {
  int tileType = 0;   // 1 cross, 2 straight, 3 corner
  int tileAngle = 0;  // about y, clockwise seen from above: 0, 90, 180 or 270
  glm::vec3 pos{0.0f};
  int banStraight = 0;
  int banLeft = 0;
  int banRight = 0;
  int dir = 0;       // 1 left, 2 up, 3 right, 4 down: where the road leaves this tile
  std::string name;  // "cross", "straight", "left" or "right"
  Ref<GameObject> tile;

  Unit() = default;
  // The bans come in a different order from the fields.
  Unit(int tileType, int tileAngle, glm::vec3 pos, int banLeft, int banRight, int banStraight, int dir,
       std::string name, GameObject* tile)
      : tileType(tileType),
        tileAngle(tileAngle),
        pos(pos),
        banStraight(banStraight),
        banLeft(banLeft),
        banRight(banRight),
        dir(dir),
        name(std::move(name)),
        tile(tile) {}
};

}  // namespace gh
