#pragma once
// The best skull count won on each level of each card, kept in "skulls.json"
// beside the profile (never in player.save, whose format is fixed).
#include <filesystem>

namespace gh {

struct SkullRecord {
  static constexpr const char* kFileName = "skulls.json";
  static constexpr int kCards = 3;
  static constexpr int kLevels = 50;
  static constexpr int kMostSkulls = 3;

  static std::filesystem::path Path();
  // Best skulls on `level` (1..50) of `card`, 0 when never played or out of range.
  static int Best(int card, int level);
  // The card's skulls over all its levels, out of kLevels * kMostSkulls.
  static int CardTotal(int card);
  // Keeps `skulls` if it beats the best and writes the file. False when the
  // write failed (the count stays in memory; the next record tries again).
  static bool Record(int card, int level, int skulls);
  // Every count back to 0, written at once (a reset of all progress).
  static bool Clear();
  // Reads the file once per profile folder. A damaged file is kept aside and
  // told on screen; one that cannot be read is left alone and not written over.
  static void Load();
  // Process-wide state, in SkullRecord.cpp: reset here, called by ResetRun().
  // A fresh start of the application: nothing read yet.
  static void Forget();
};

}  // namespace gh
