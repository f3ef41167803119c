#pragma once
#include <functional>

namespace gh {

// Build indexes of the two scenes. MAIN_MENU and GEN_TEST are the loader's
// names; kLobbyScene and kBattleScene say the same where the scene is meant.
enum SceneIndexes { MAIN_MENU = 0, GEN_TEST = 1, kLobbyScene = MAIN_MENU, kBattleScene = GEN_TEST };

// Every change of scene in the game goes through here, so the scene loader
// with its loading screen can take them over in one place: it sets `loader`,
// and while that is set every change is handed to it.
struct SceneChange {
  static inline std::function<void(int buildIndex)> loader;
  static void Load(int buildIndex);
  static void LoadGame() { Load(GEN_TEST); }
  static void LoadMenu() { Load(MAIN_MENU); }
};

}  // namespace gh
