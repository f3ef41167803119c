#pragma once
#include "shared/SceneChange.h"

namespace gh {
class Engine;
class Scene;
}  // namespace gh

namespace gh::content {

// Registers the lobby (kLobbyScene) and the battle (kBattleScene).
void RegisterScenes(Engine& engine);
void BuildLobbyScene(Scene& scene);
void BuildBattleScene(Scene& scene);

}  // namespace gh::content
