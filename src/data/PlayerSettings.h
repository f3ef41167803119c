#pragma once

namespace gh {

// Music and effects volumes on the sliders' 0..100 scale, for the whole run.
// Never saved: every start of the application begins at 50 and 50.
struct PlayerSettings {
  static inline float music = 50;
  static inline float sfx = 50;
  // Numbers rising from hit monsters in battle.
  static inline bool damageNumbers = true;
};

}  // namespace gh
