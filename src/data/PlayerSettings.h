#pragma once
#include <filesystem>

namespace gh {

// Music and effects volumes on the sliders' 0..100 scale and the battle's
// damage numbers, for the whole run.
// They live in memory while the game runs and in "settings.json" beside the
// profile between runs (never in player.save, whose format is fixed). The
// file is one JSON object with a key per setting, so more can join later.
struct PlayerSettings {
  // Process-wide (with the file state): reset by Forget(), called by ResetRun().
  static inline float music = 50;
  static inline float sfx = 50;
  // Numbers rising from hit monsters in battle.
  static inline bool damageNumbers = true;

  static constexpr float kDefault = 50;
  static constexpr const char* kFileName = "settings.json";

  // The file beside the profile.
  static std::filesystem::path Path();
  // Reads the file, once per profile folder: the first scene load of a run
  // calls it, and again only when the folder has changed. A missing file
  // leaves 50 and 50; a damaged one is kept aside (the player is told) and 50
  // and 50 are used.
  static void Load();
  // Writes the values if they differ from what the file holds. Crash-safe:
  // the old file stays whole until the new one replaces it. False when the
  // write failed; the values stay in memory and the next Save tries again.
  static bool Save();
  // Back to a fresh start of the application: the defaults, the file not read yet.
  static void Forget();
};

}  // namespace gh
