#pragma once
#include <functional>

namespace gh {

// Build indexes of the two scenes.
enum SceneIndexes { MAIN_MENU = 0, GEN_TEST = 1 };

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
