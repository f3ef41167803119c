#pragma once

namespace gh {

// Identifiers of the achievements the lobby reports to the game services.
class GPGSIds {
 public:
  static constexpr const char* achievement_biome_conqueror___grasslands = "gridhold.biome_conqueror.grasslands";
  static constexpr const char* achievement_biome_conqueror___snowlands = "gridhold.biome_conqueror.snowlands";
  static constexpr const char* achievement_biome_conqueror__dunes = "gridhold.biome_conqueror.dunes";
  static constexpr const char* achievement_no_more_a_beginner = "gridhold.no_more_a_beginner";
};

}  // namespace gh
