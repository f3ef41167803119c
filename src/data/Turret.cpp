/*
 * Gives a target type its text, with "Ground" for a value outside the enum.
 */
#include "data/Turret.h"

namespace gh {

const char* ToString(Turret::TargetType t) {
  switch (t) {
    case Turret::TargetType::Ground: return "Ground";
    case Turret::TargetType::Air: return "Air";
    case Turret::TargetType::Both: return "Both";
  }
  return "Ground";
}

}  // namespace gh
