#pragma once
#include <algorithm>
#include <array>

namespace gh {

// How a difficulty grows harder along its main levels, on top of the card and
// difficulty factor every monster gets: monster hit points and strike damage,
// and the lobby cash a won or lost battle pays. One row per difficulty, one
// column per main level (levels past the last column take the last). The
// battle scene fills it from the balance tables; left alone it changes nothing.
struct DifficultyCurve {
  using Table = std::array<std::array<float, 5>, 3>;
  static Table Ones() {
    Table t;
    for (auto& row : t) row.fill(1.0f);
    return t;
  }
  // By difficulty and card: the cards' monsters differ in more than the factor
  // every stat gets (pace, reach and strikes a second grow with it too).
  using CardTable = std::array<std::array<float, 3>, 3>;
  static CardTable CardOnes() {
    CardTable t;
    for (auto& row : t) row.fill(1.0f);
    return t;
  }
  // Process-wide: reset by ResetRun().
  static inline Table monsterHealth = Ones();
  static inline Table monsterDamage = Ones();
  static inline Table rewardCash = Ones();
  static inline CardTable cardHealth = CardOnes();
  static inline CardTable cardDamage = CardOnes();
  static void ResetProcessState() {
    monsterHealth = monsterDamage = rewardCash = Ones();
    cardHealth = cardDamage = CardOnes();
  }

  static float At(const Table& t, int difficulty, int mainLevel) {
    return t[std::clamp(difficulty, 0, 2)][std::clamp(mainLevel - 1, 0, 4)];
  }
  static float AtCard(const CardTable& t, int difficulty, int card) {
    return t[std::clamp(difficulty, 0, 2)][std::clamp(card, 0, 2)];
  }
};

}  // namespace gh
