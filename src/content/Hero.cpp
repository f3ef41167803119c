#include "content/BattleParts.h"

namespace gh::content {

void AddHero(BattleRefs&) {}

}  // namespace gh::content
