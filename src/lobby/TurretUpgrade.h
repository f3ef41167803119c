#pragma once
#include <array>

namespace gh {

class Turret;

// The six permanent lobby upgrades of a turret kind, by stat number: 0 attack
// speed, 1 attack range, 2 attack damage, 3..5 what one in-battle level-up of
// speed, range and damage adds. The number already bought is never stored: it
// is read back from how far the value stands above its base value.
namespace TurretUpgrade {

constexpr int kStats = 6;
constexpr std::array<float, kStats> kDefaultSteps{0.25f, 0.5f, 0.25f, 0.025f, 0.05f, 0.025f};

// Special powers open with turret experience: one, two, then all three.
constexpr float kPowerThresholds[3] = {0.333f, 0.666f, 0.998f};

float Value(const Turret& t, int stat);
float BaseValue(const Turret& t, int stat);
// Writes through the stat's property, so its two-decimal rounding applies.
void Write(Turret& t, int stat, float value);

// Upgrades already bought: round((value - base) / step), halves to even. A
// value below its base (a hand-edited file) counts none, so a price never
// falls below the first one; a step of 0 counts none.
int Count(const Turret& t, int stat, float step);
// The step one upgrade adds: `share` of the kind's base value (so a slow
// turret's speed and a heavy one's damage grow by the same part as anyone's),
// kept to the two decimals the value holds and at least 0.01; a share of 0
// takes the fixed `step`.
float Step(const Turret& t, int stat, float share, float step);
// Cash for the next upgrade after `bought` ones.
int Price(int stat, int bought);
// Turret experience one upgrade of the stat earns.
float ExperienceGain(int stat);

// How many of the three powers the experience opens (0..3).
int OpenPowers(float exp);
// Whether power button `index` (0..2) takes touches.
inline bool PowerOpen(float exp, int index) { return index >= 0 && index < OpenPowers(exp); }

// Puts every upgradable value back to its base, experience to 0 and the power
// to none: the state of a kind nobody has upgraded.
void ResetToBase(Turret& t);

}  // namespace TurretUpgrade
}  // namespace gh
