// Turret definitions: the save stores their changeable values and writes them
// back through the properties on load.
#include "data/Turret.h"

#include <gtest/gtest.h>

#include <set>

#include "content/Turrets.h"

namespace gh {
namespace {

// A tie goes to the even last digit: 0.125 is halfway and becomes 0.12, while 0.375 becomes 0.38.
// The sum 0.1f + 0.025f rounds to exactly 0.125 in float, so it is a tie as well.
TEST(Turret, StatWritersKeepTwoDecimalsHalvesToEven) {
  const struct {
    float in, out;
  } cases[] = {{0.125f, 0.12f},   {0.375f, 0.38f},        {2.5f, 2.5f},
               {-0.125f, -0.12f}, {0.1f + 0.025f, 0.12f}, {3.14159f, 3.14f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Turret t;
    t.AttackSpeed(c.in);
    t.AttackRange(c.in);
    t.AttackDamage(c.in);
    t.AtkSpeedRate(c.in);
    t.AtkRangeRate(c.in);
    t.AtkDamageRate(c.in);
    // Exact comparison works because each expected literal is the float nearest to the two-decimal
    // value.
    for (float v : {t.attackSpeed, t.attackRange, t.attackDamage, t.atkSpeedRate, t.atkRangeRate, t.atkDamageRate})
      EXPECT_EQ(v, c.out);
  }
}

// Unlike the stat writers, this one keeps the third decimal: 0.333 comes back unchanged, while
// -0.2 becomes 0 and 1.3 becomes 1.
TEST(Turret, ExperienceIsClampedToOne) {
  const struct { float in, out; } cases[] = {{-0.2f, 0.f}, {1.3f, 1.f}, {0.333f, 0.333f}, {1.f, 1.f}};
  for (const auto& c : cases) {
    Turret t;
    t.EXP(c.in);
    EXPECT_EQ(t.exp, c.out) << c.in;
  }
}

TEST(Turret, NewAssetDefaults) {
  const Turret t;
  EXPECT_EQ(t.specialPower, -1);
  EXPECT_EQ(t.cost, 200);
  EXPECT_STREQ(ToString(Turret::TargetType::Both), "Both");
  // Pins the number behind the name, so reordering the enum fails here.
  EXPECT_EQ(static_cast<int>(Turret::TargetType::Air), 1);
}

TEST(TurretAssets, SixKindsWithTheirRoles) {
  const auto& all = content::TurretAssets();
  // Stops the test on a wrong count, before all[0] is read further down.
  ASSERT_EQ(all.size(), 6u);
  std::set<std::string> names;
  int arcing = 0, air = 0, both = 0, towers = 0, sieges = 0;
  for (const Turret* t : all) {
    SCOPED_TRACE(t->name);
    names.insert(t->name);
    EXPECT_FALSE(t->description.empty());
    EXPECT_GT(t->attackSpeed, 0);
    EXPECT_GT(t->attackRange, 0);
    EXPECT_GT(t->attackDamage, 0);
    EXPECT_EQ(t->specialPower, -1);
    EXPECT_EQ(t->exp, 0);
    // Untouched by upgrades: the lobby counts bought upgrades from these.
    EXPECT_EQ(t->baseAttackSpeed, t->attackSpeed);
    EXPECT_EQ(t->baseAttackRange, t->attackRange);
    EXPECT_EQ(t->baseAttackDamage, t->attackDamage);
    EXPECT_EQ(t->baseAtkSpeedRate, t->atkSpeedRate);
    EXPECT_EQ(t->baseAtkRangeRate, t->atkRangeRate);
    EXPECT_EQ(t->baseAtkDamageRate, t->atkDamageRate);
    EXPECT_TRUE(t->bodyTemplate) << "every turret kind has a body";
    // A bool adds 0 or 1. An arcing turret counts here if it also aims at ground targets.
    arcing += t->arc && t->targetType == Turret::TargetType::Ground;
    air += t->targetType == Turret::TargetType::Air;
    both += t->targetType == Turret::TargetType::Both;
    towers += t->tower;
    sieges += t->siege;
  }
  // The set drops repeated names, so a duplicate makes it smaller than the list.
  EXPECT_EQ(names.size(), all.size());
  EXPECT_GE(arcing, 1);
  EXPECT_GE(air, 1);
  EXPECT_GE(both, 1);
  EXPECT_GE(towers, 1);
  EXPECT_GE(sieges, 1);
  // A new player (level 1, 500 cash) can buy the first one.
  EXPECT_EQ(all[0]->unlockableLevel, 1);
  EXPECT_LE(all[0]->purchasePrice, 500);
  // Starts at 1 because each turret is compared with the one before it. Unlock levels may repeat,
  // but prices must rise strictly.
  for (size_t i = 1; i < all.size(); ++i) {
    EXPECT_GE(all[i]->unlockableLevel, all[i - 1]->unlockableLevel);
    EXPECT_GT(all[i]->purchasePrice, all[i - 1]->purchasePrice);
  }
}

}  // namespace
}  // namespace gh
