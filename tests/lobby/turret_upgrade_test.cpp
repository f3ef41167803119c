// Prices, counts and power thresholds of the permanent turret upgrades.
#include "lobby/TurretUpgrade.h"

#include <gtest/gtest.h>

#include "data/Turret.h"

namespace gh {
namespace {

// The bases are copied from the fields after the setters have run, so any rounding a setter
// applies is in both and every upgrade count starts at zero. A value changed here must keep that
// order.
Turret Fresh() {
  Turret t;
  t.AttackSpeed(1.0f);
  t.AttackRange(15.0f);
  t.AttackDamage(100.0f);
  t.AtkSpeedRate(0.1f);
  t.AtkRangeRate(1.0f);
  t.AtkDamageRate(20.0f);
  t.baseAttackSpeed = t.attackSpeed;
  t.baseAttackRange = t.attackRange;
  t.baseAttackDamage = t.attackDamage;
  t.baseAtkSpeedRate = t.atkSpeedRate;
  t.baseAtkRangeRate = t.atkRangeRate;
  t.baseAtkDamageRate = t.atkDamageRate;
  return t;
}

// Buys `times` upgrades of `stat` the way the lobby does: value + step
// through the property.
void Buy(Turret& t, int stat, int times) {
  // Each round reads the stored value back, so rounding adds up as it does over real purchases:
  // stat 5 goes 20, 20.02, 20.04 rather than reaching 20.05.
  for (int i = 0; i < times; ++i) {
    const float step = TurretUpgrade::kDefaultSteps[stat];
    TurretUpgrade::Write(t, stat, TurretUpgrade::Value(t, stat) + step);
    t.EXP(t.EXP() + TurretUpgrade::ExperienceGain(stat));
  }
}

// The number bought is not stored for this; it is worked out from how far the value stands above
// its base.
int PriceNow(const Turret& t, int stat) {
  return TurretUpgrade::Price(stat, TurretUpgrade::Count(t, stat, TurretUpgrade::kDefaultSteps[stat]));
}

// Stats 0 to 2 cost 250 plus 250 for each one bought, stats 3 to 5 cost 100 plus 75. The count has
// to round to the nearest whole: one purchase of stat 3 gains only 0.02 of its 0.025 step, which
// is 0.8 and must still count as 1, giving 175.
TEST(TurretUpgrade, PricesByStatAndUpgradesBought) {
  const struct {
    int stat, bought, price;
    float valueAfter;
  } cases[] = {
      {0, 0, 250, 1.0f},   {0, 2, 750, 1.5f},    {0, 5, 1500, 2.25f}, {1, 0, 250, 15.0f},  {1, 3, 1000, 16.5f},
      {2, 0, 250, 100.0f}, {2, 1, 500, 100.25f}, {3, 0, 100, 0.1f},   {3, 1, 175, 0.12f},   // 0.125 keeps two decimals,
                                                                                            // halves to even
      {4, 0, 100, 1.0f},   {4, 4, 400, 1.2f},    {5, 0, 100, 20.0f},  {5, 2, 250, 20.04f},  // 20.025 and 20.045 both
                                                                                            // round down
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stat " << c.stat << " after " << c.bought);
    Turret t = Fresh();
    Buy(t, c.stat, c.bought);
    EXPECT_FLOAT_EQ(TurretUpgrade::Value(t, c.stat), c.valueAfter);
    EXPECT_EQ(PriceNow(t, c.stat), c.price);
    // Buying one stat must leave the other five at their starting price.
    for (int other = 0; other < TurretUpgrade::kStats; ++other)
      if (other != c.stat) {
        EXPECT_EQ(PriceNow(t, other), other <= 2 ? 250 : 100) << "stat " << other;
      }
  }
}

// An upgrade of stats 0 to 2 gives 0.0333 and one of stats 3 to 5 a tenth of that. Thirty-one of
// stat 2 would sum to 1.0323, so that row checks the cap at 1.
TEST(TurretUpgrade, ExperienceOpensThePowersAndStopsAtOne) {
  const struct {
    int stat, upgrades, open;
    float exp;
  } cases[] = {
      {0, 9, 0, 0.2997f}, {0, 10, 1, 0.333f},  {1, 20, 2, 0.666f},   {2, 30, 3, 0.999f},
      {2, 31, 3, 1.0f},   {3, 100, 1, 0.333f}, {5, 99, 0, 0.32967f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.upgrades << " of stat " << c.stat);
    Turret t = Fresh();
    Buy(t, c.stat, c.upgrades);
    // The sum comes from many float additions, hence the tolerance; it is still far below 0.00333,
    // so a single lost purchase fails.
    EXPECT_NEAR(t.exp, c.exp, 1e-5f);
    EXPECT_EQ(TurretUpgrade::OpenPowers(t.exp), c.open);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(TurretUpgrade::PowerOpen(t.exp, p), p < c.open) << "power " << p;
  }
}

TEST(TurretUpgrade, ThresholdsAreInclusive) {
  EXPECT_EQ(TurretUpgrade::OpenPowers(0.0f), 0);
  EXPECT_EQ(TurretUpgrade::OpenPowers(0.332f), 0);
  EXPECT_EQ(TurretUpgrade::OpenPowers(0.333f), 1);
  EXPECT_EQ(TurretUpgrade::OpenPowers(0.666f), 2);
  EXPECT_EQ(TurretUpgrade::OpenPowers(0.997f), 2);
  EXPECT_EQ(TurretUpgrade::OpenPowers(0.998f), 3);
  // Powers are numbered 0 to 2, and an index outside that stays closed even at full experience.
  EXPECT_FALSE(TurretUpgrade::PowerOpen(1.0f, 3));
  EXPECT_FALSE(TurretUpgrade::PowerOpen(1.0f, -1));
}

TEST(TurretUpgrade, ValuesBelowTheirBaseOrAZeroStepNeverLowerThePrice) {
  // A file edited by hand can hold a value under its base: the count must not
  // go negative, or the "price" would pay the player.
  Turret t = Fresh();
  // This is 0.75 under the base, three steps of 0.25; a count of -3 would make the price 250 - 750
  // = -500.
  t.AttackSpeed(0.25f);
  t.AtkRangeRate(0.5f);
  EXPECT_EQ(PriceNow(t, 0), 250);
  EXPECT_EQ(PriceNow(t, 4), 100);
  // A zero step would otherwise divide by zero, and stat 6 lies one past the last.
  EXPECT_EQ(TurretUpgrade::Count(t, 1, 0.0f), 0);
  EXPECT_EQ(TurretUpgrade::Count(t, 6, 0.25f), 0);
  // Divided by the 0.25 step this is about 1.2e31 upgrades, far beyond an int.
  t.AttackDamage(3.0e30f);
  EXPECT_GT(PriceNow(t, 2), 0) << "a huge value must not overflow the price";
}

// The hundredth is the least step that two-decimal rounding cannot swallow: 0.04 plus a tenth of
// itself is 0.044, which would be stored as 0.04 again.
TEST(TurretUpgrade, AShareStepGrowsEachKindByItsOwnPartAndCountsBackExactly) {
  const struct {
    int stat;
    float base, share, fixed, step;
  } cases[] = {
      {0, 0.4f, 0.07f, 0.25f, 0.03f},  // 0.028 held to two decimals
      {0, 1.6f, 0.07f, 0.25f, 0.11f},  {2, 60.0f, 0.07f, 0.25f, 4.2f}, {2, 780.0f, 0.07f, 0.25f, 54.6f},
      {3, 0.04f, 0.1f, 0.025f, 0.01f},  // never below a hundredth
      {1, 15.0f, 0.0f, 0.5f, 0.5f},     // no share: the fixed step
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stat " << c.stat << " base " << c.base);
    Turret t = Fresh();
    TurretUpgrade::Write(t, c.stat, c.base);
    // Value and base must move together or the count starts off zero. Stats 4 and 5 have no case,
    // so a row for them needs one.
    switch (c.stat) {
      case 0: t.baseAttackSpeed = c.base; break;
      case 1: t.baseAttackRange = c.base; break;
      case 2: t.baseAttackDamage = c.base; break;
      case 3: t.baseAtkSpeedRate = c.base; break;
    }
    const float step = TurretUpgrade::Step(t, c.stat, c.share, c.fixed);
    EXPECT_FLOAT_EQ(step, c.step);
    // Bought one by one through the property's rounding, the count read back
    // from the value must not drift from the number bought.
    for (int n = 1; n <= 60; ++n) {
      TurretUpgrade::Write(t, c.stat, TurretUpgrade::Value(t, c.stat) + step);
      // The step must follow the base, not the grown value: ten purchases take 60 to 102, and 7%
      // of 102 is 7.14, which would count the gain of 42 as 6.
      ASSERT_EQ(TurretUpgrade::Count(t, c.stat, TurretUpgrade::Step(t, c.stat, c.share, c.fixed)), n);
    }
  }
}

TEST(TurretUpgrade, ResetToBaseUndoesUpgradesExperienceAndPower) {
  Turret t = Fresh();
  for (int s = 0; s < TurretUpgrade::kStats; ++s) Buy(t, s, 3);
  t.specialPower = 2;
  TurretUpgrade::ResetToBase(t);
  // Exact equality, so the reset has to restore the stored base; subtracting steps could leave a
  // rounding remainder.
  for (int s = 0; s < TurretUpgrade::kStats; ++s) EXPECT_EQ(TurretUpgrade::Value(t, s), TurretUpgrade::BaseValue(t, s));
  EXPECT_EQ(t.exp, 0);
  // Zero would be the first power's index, so the cleared state is -1.
  EXPECT_EQ(t.specialPower, -1);
}

}  // namespace
}  // namespace gh
