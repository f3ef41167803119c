#include <gtest/gtest.h>

#include "platform/animator.h"

namespace gh {
namespace {

// Triggers are counted per name: each SetTrigger is taken once, by its own
// name only, whatever else is pending.
TEST(Animator, TriggersAreTakenOncePerSetAndByNameOnly) {
  Animator a;
  EXPECT_FALSE(a.ConsumeTrigger("Attack"));
  a.SetTrigger("Attack");
  a.SetTrigger("Attack");
  a.SetTrigger("Dead");
  EXPECT_FALSE(a.ConsumeTrigger("Move"));
  EXPECT_TRUE(a.ConsumeTrigger("Dead"));
  EXPECT_FALSE(a.ConsumeTrigger("Dead"));
  EXPECT_TRUE(a.ConsumeTrigger("Attack"));
  EXPECT_TRUE(a.ConsumeTrigger("Attack"));
  EXPECT_FALSE(a.ConsumeTrigger("Attack"));
  a.SetTrigger("Dead");
  EXPECT_TRUE(a.ConsumeTrigger("Dead"));
}

TEST(Animator, ParametersKeepTheirOwnValuesAndUnsetOnesReadAsOff) {
  Animator a;
  EXPECT_FALSE(a.GetBool("Move"));
  EXPECT_EQ(a.GetFloat("AttackSpeed"), 0.0f);
  a.SetBool("Move", true);
  a.SetBool("Attack", false);
  a.SetFloat("AttackSpeed", 1.5f);
  a.SetBool("Attack", true);
  a.SetBool("Move", false);
  EXPECT_FALSE(a.GetBool("Move"));
  EXPECT_TRUE(a.GetBool("Attack"));
  EXPECT_FALSE(a.GetBool("AttackSpeed"));  // a float of that name is no bool
  EXPECT_EQ(a.GetFloat("AttackSpeed"), 1.5f);
}

}  // namespace
}  // namespace gh
