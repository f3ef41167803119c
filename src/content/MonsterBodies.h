#pragma once
#include "platform/prefab.h"

namespace gh {
class GameObject;
class Transform;
}  // namespace gh

namespace gh::content {

enum class BodyShape { Blob, Beetle, Beast, Flyer, Brute, Serpent, Golem };

struct BodyLook {
  BodyShape shape;
  float size;       // overall scale, 1 = a small monster
  unsigned color;   // 0xRRGGBB main colour
  unsigned accent;  // 0xRRGGBB details
};

// A bar that faces the camera at `height`: "HealthBar" with "Health" and "Status Effect".
GameObject* AddHealthBar(Transform* parent, float height);

// Registers the monster's picture under `spriteName`, drawn from its body
// model when first shown (the wave strip, the monster book).
void RegisterMonsterPicture(const char* spriteName, const BodyLook& look);

// The body template of a monster: model under "Model", health bar under "HealthBar/Health".
Prefab MonsterBody(const char* name, const BodyLook& look, bool flying);

}  // namespace gh::content
