#include "content/BattleParts.h"

namespace gh::content {

void AddDefenders(BattleRefs&) {}

}  // namespace gh::content
