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
  // The factor on the hit points of a battle's last wave; the waves between
  // take their share of it, the first none. Income grows through a battle, so
  // a defence that held the first waves would otherwise hold every later one.
  static inline Table lastWaveHealth = Ones();
  // The factor on the coins a killed monster drops: late in a difficulty the
  // kills of one battle would otherwise pay for every turret and level-up.
  static inline Table killCoins = Ones();
  static inline CardTable cardHealth = CardOnes();
  static inline CardTable cardDamage = CardOnes();
  static inline CardTable cardCash = CardOnes();
  // By difficulty and card, on top of killCoins: a later card's monsters drop
  // more coins (the card's factor) than its battles need.
  static inline CardTable cardKillCoins = CardOnes();
  static void ResetProcessState() {
    monsterHealth = monsterDamage = rewardCash = lastWaveHealth = killCoins = Ones();
    cardHealth = cardDamage = cardCash = cardKillCoins = CardOnes();
  }

  static float At(const Table& t, int difficulty, int mainLevel) {
    return t[std::clamp(difficulty, 0, 2)][std::clamp(mainLevel - 1, 0, 4)];
  }
  // Wave `wave` (1 the first) of `waveCount`: 1 on the first wave, `last` on the last.
  static float WaveShare(float last, int wave, int waveCount) {
    if (waveCount <= 1 || wave <= 1) return 1.0f;
    const float share = static_cast<float>(std::min(wave, waveCount) - 1) / static_cast<float>(waveCount - 1);
    return 1.0f + (last - 1.0f) * share;
  }
  static float AtCard(const CardTable& t, int difficulty, int card) {
    return t[std::clamp(difficulty, 0, 2)][std::clamp(card, 0, 2)];
  }
};

}  // namespace gh
