#pragma once

namespace gh {
class Engine;
class Scene;
}

namespace gh::content {

// Registers the lobby (build index 0) and the battle (build index 1).
void RegisterScenes(Engine& engine);
void BuildLobbyScene(Scene& scene);
void BuildBattleScene(Scene& scene);

}  // namespace gh::content
