#pragma once

namespace gh {
class GameObject;
class Scene;
class Camera;
}  // namespace gh

namespace gh::content {

// What the battle scene hands to the battlefield it builds.
struct BattlefieldRefs {
  Scene* scene = nullptr;
  GameObject* manager = nullptr;  // battle driver's object, inactive until the intro ends
  GameObject* player = nullptr;   // the hero, inactive until the intro ends (may be null)
  Camera* camera = nullptr;       // main camera
  GameObject* canvas = nullptr;   // the scene's UI root
};

// Builds the battlefield (generator, templates, surfaces) into the battle scene.
// Returns the generator's object.
GameObject* BuildBattlefield(const BattlefieldRefs& refs);

}  // namespace gh::content
