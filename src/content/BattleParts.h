#pragma once
// The pieces of the battle scene that other content files build.

namespace gh {
class Camera;
class GameManager;
class GameObject;
class Scene;
class Transform;
namespace ui {
class RectTransform;
class UIGroup;
}  // namespace ui
}  // namespace gh

namespace gh::content {

struct BattleRefs {
  Scene* scene = nullptr;
  Camera* camera = nullptr;
  GameObject* canvas = nullptr;
  GameManager* gameManager = nullptr;
  ui::UIGroup* optionObj = nullptr;  // HUD block of the action buttons (right edge)
  GameObject* optionsBar = nullptr;  // the sliding bar: pause, speed, then the rope
  GameObject* player = nullptr;      // set by AddHero: the hero, inactive until the intro ends
};

// Turret menu, placement ring, option panel, rope maker and their buttons.
void AddDefenders(BattleRefs& refs);
// The hero (inactive), his weapon, the refusal cross; sets refs.player.
void AddHero(BattleRefs& refs);
// Damage numbers, flying coins, the red edge and the wave banner; the coins fly to `coinCounter`.
void AddBattleFeedback(BattleRefs& refs, ui::RectTransform* coinCounter);

}  // namespace gh::content
