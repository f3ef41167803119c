#pragma once
#include "platform/prefab.h"

namespace gh::content {

// Status effects attached to monsters.
Prefab PoisonEffect();  // green bubbles rising round the body
Prefab FreezeEffect();  // a ring of ice at the feet
Prefab DeathEffect();   // a white burst

}  // namespace gh::content
