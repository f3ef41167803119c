/*
 * Does the arithmetic of permanent turret upgrades: how many were bought, how large a step is,
 * what the next one costs and which powers are open. One stat numbering runs through all of it,
 * and an unknown number reads as 0 or writes nothing. Count works only with the step the value was
 * raised by, so callers should get it from Step in the same way each time.
 */
#include "lobby/TurretUpgrade.h"

#include <cmath>

#include "data/Turret.h"
#include "platform/mathf.h"

namespace gh::TurretUpgrade {
namespace {
// Far beyond anything cash can buy; keeps the price inside an int.
constexpr float kMostUpgrades = 1000000.0f;
}  // namespace

float Value(const Turret& t, int stat) {
  switch (stat) {
    case 0: return t.AttackSpeed();
    case 1: return t.AttackRange();
    case 2: return t.AttackDamage();
    case 3: return t.AtkSpeedRate();
    case 4: return t.AtkRangeRate();
    case 5: return t.AtkDamageRate();
    default: return 0;
  }
}

float BaseValue(const Turret& t, int stat) {
  switch (stat) {
    case 0: return t.baseAttackSpeed;
    case 1: return t.baseAttackRange;
    case 2: return t.baseAttackDamage;
    case 3: return t.baseAtkSpeedRate;
    case 4: return t.baseAtkRangeRate;
    case 5: return t.baseAtkDamageRate;
    default: return 0;
  }
}

void Write(Turret& t, int stat, float value) {
  switch (stat) {
    case 0: t.AttackSpeed(value); break;
    case 1: t.AttackRange(value); break;
    case 2: t.AttackDamage(value); break;
    case 3: t.AtkSpeedRate(value); break;
    case 4: t.AtkRangeRate(value); break;
    case 5: t.AtkDamageRate(value); break;
    default: break;
  }
}

int Count(const Turret& t, int stat, float step) {
  if (stat < 0 || stat >= kStats || !(step > 0)) return 0;
  // Rounding absorbs small errors from two-decimal values: base 1, value 1.75 and step 0.25 give
  // 3.
  const float n = mathf::RoundToEven((Value(t, stat) - BaseValue(t, stat)) / step);
  if (!(n > 0)) return 0;  // also NaN
  return static_cast<int>(std::fmin(n, kMostUpgrades));
}

float Step(const Turret& t, int stat, float share, float step) {
  if (!(share > 0)) return step;
  // A share of 0.1 on a base of 2.5 gives 0.25; a negative base counts as 0 and ends at 0.01.
  return std::fmax(0.01f, mathf::RoundTo2(share * std::fmax(BaseValue(t, stat), 0.0f)));
}

int Price(int stat, int bought) {
  if (bought < 0) bought = 0;
  // With three bought, the next costs 1000 for stats 0 to 2 and 325 for the rest.
  return stat <= 2 ? 250 * bought + 250 : 75 * bought + 100;
}

float ExperienceGain(int stat) { return stat <= 2 ? 0.0333f : 0.00333f; }

int OpenPowers(float exp) {
  int open = 0;
  // Relies on the thresholds ascending: 0.7 passes two of them, so powers 0 and 1 are open.
  for (float threshold : kPowerThresholds)
    if (exp >= threshold) ++open;
  return open;
}

void ResetToBase(Turret& t) {
  for (int stat = 0; stat < kStats; ++stat) Write(t, stat, BaseValue(t, stat));
  t.EXP(0);
  t.specialPower = -1;
}

}  // namespace gh::TurretUpgrade
