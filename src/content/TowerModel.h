#pragma once
#include "platform/prefab.h"

namespace gh {
class GameObject;
class Transform;
}

namespace gh::content {

// The defended tower's body: tagged "Tower", a solid box volume, a hero-only
// navigation obstacle and the "HealthBar/Health" bar over it. Its behaviour is
// attached by whoever builds the battle's tower template on top of this.
GameObject* BuildTowerModel(Transform* parent);
Prefab TowerTemplate();

}  // namespace gh::content
