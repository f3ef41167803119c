// The battle scene's screens as the game builds them: banner and end screen.
#include <gtest/gtest.h>

#include <string>

#include "battle/GameManager.h"
#include "battle/Monster.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"
#include "tools/Session.h"

namespace gh {
namespace {

int Index(GameObject* canvas, const char* name) {
  Transform* t = canvas->transform.Find(name);
  return t ? t->GetSiblingIndex() : -1;
}

TEST(BattleScreens, TheBannerNamesAndShowsTheNewKindAboveTheMenus) {
  Session session(1);
  session.StartBattle(0, 0, 1, 1);
  GameManager* gm = nullptr;
  for (int frame = 0; frame < 60 * 40; ++frame) {
    session.host.Frame();
    gm = GameManager::instance.get();
    if (gm && gm->monsterDiscoveredPopup && gm->monsterDiscoveredPopup->activeSelf()) break;
  }
  ASSERT_TRUE(gm && gm->monsterDiscoveredPopup->activeSelf()) << "no banner for the first wave";
  GameObject* banner = gm->monsterDiscoveredPopup;
  const Monster* kind = gm->monsters[gm->monsterToSpawn[0]];
  auto* name = banner->transform.Find("Name")->gameObject->GetComponent<ui::Label>();
  EXPECT_EQ(name->text, kind->name);
  auto* picture = banner->transform.Find("Picture")->gameObject->GetComponent<ui::Image>();
  EXPECT_STREQ(picture->sprite.name, kind->icon.name);
  EXPECT_EQ(banner->transform.Find("Text")->gameObject->GetComponent<ui::Label>()->text, "New monster discovered!");
  // Drawn later is drawn on top: after the ring and the option panel, before the dimmer.
  GameObject* canvas = banner->transform.parent()->gameObject;
  const int at = banner->transform.GetSiblingIndex();
  EXPECT_GT(at, Index(canvas, "TurretRing"));
  EXPECT_GT(at, Index(canvas, "TurretPanel"));
  EXPECT_GT(at, Index(canvas, "OptionsBlock"));
  EXPECT_LT(at, Index(canvas, "Blur"));
}

TEST(BattleScreens, TheEndScreenIsOpaqueAndItsSkullsAreDrawn) {
  Session session(1);
  session.StartBattle(0, 0, 1, 1);
  GameManager* gm = nullptr;
  for (int frame = 0; frame < 60 * 30 && !gm; ++frame) {
    session.host.Frame();
    gm = GameManager::instance.get();
  }
  ASSERT_NE(gm, nullptr);
  ASSERT_NE(gm->endScreen, nullptr);
  auto* back = gm->endScreen->gameObject->transform.Find("Back")->gameObject->GetComponent<ui::Image>();
  EXPECT_FLOAT_EQ(back->color.a, 1.0f) << "the battle must not show through the result";
  for (GameObject* skull : {gm->skull1, gm->skull2, gm->skull3}) {
    auto* img = skull->GetComponent<ui::Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_STREQ(img->sprite.name, "Skull");
  }
}

// White wave numbers sit on a dark backing, so they read on snow and sand.
TEST(BattleScreens, WaveNumbersHaveADarkBacking) {
  Session session(1);
  session.StartBattle(1, 0, 1, 1);
  GameManager* gm = nullptr;
  for (int frame = 0; frame < 60 * 30 && !gm; ++frame) {
    session.host.Frame();
    gm = GameManager::instance.get();
  }
  ASSERT_NE(gm, nullptr);
  ASSERT_FALSE(gm->waveIcons.empty());
  for (GameObject* icon : gm->waveIcons) {
    Transform* back = icon->transform.Find("Frame/NumberBack");
    ASSERT_NE(back, nullptr);
    auto* img = back->gameObject->GetComponent<ui::Image>();
    const glm::vec4 c = img->color;
    EXPECT_LT(0.3f * c.r + 0.59f * c.g + 0.11f * c.b, 0.25f);
    EXPECT_GT(c.a, 0.7f);
  }
}

}  // namespace
}  // namespace gh
