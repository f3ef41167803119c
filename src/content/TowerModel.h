#pragma once
#include "platform/prefab.h"

namespace gh {
class GameObject;
class Transform;
}  // namespace gh

namespace gh::content {

// The defended tower's body: tagged "Tower", a solid box volume, a hero-only
// navigation obstacle and the "HealthBar/Health" bar over it.
GameObject* BuildTowerModel(Transform* parent);
// The battle's tower: the model with its behaviour.
Prefab TowerTemplate();

}  // namespace gh::content
