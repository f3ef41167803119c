#pragma once
#include "platform/prefab.h"

namespace gh::content {

enum class BodyShape { Blob, Beetle, Beast, Flyer, Brute, Serpent, Golem };

struct BodyLook {
  BodyShape shape;
  float size;          // overall scale, 1 = a small monster
  unsigned color;      // 0xRRGGBB main colour
  unsigned accent;     // 0xRRGGBB details
};

// The body template of a monster: model under "Model", health bar under "HealthBar/Health".
Prefab MonsterBody(const char* name, const BodyLook& look, bool flying);

}  // namespace gh::content
