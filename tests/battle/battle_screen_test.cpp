// The battle scene's screens as the game builds them: banner and end screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/GameManager.h"
#include "data/Monster.h"
#include "battle/Tower.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"
#include "tools/Session.h"

namespace gh {
namespace {

// Gives the sibling index of the canvas child called name, or -1 when Find returns none. As -1
// lies below every real index, the check that the banner comes before "Blur" fails if that child
// is absent.
int Index(GameObject* canvas, const char* name) {
  Transform* t = canvas->transform.Find(name);
  return t ? t->GetSiblingIndex() : -1;
}

TEST(BattleScreens, TheBannerNamesAndShowsTheNewKindAboveTheMenus) {
  Session session(1);
  session.StartBattle(0, 0, 1, 1);
  GameManager* gm = nullptr;
  // The manager is fetched again after each frame, since it may not exist during the first ones.
  // The wait ends after 2400 frames at the latest, so the assertion below must look at the popup
  // again.
  for (int frame = 0; frame < 60 * 40; ++frame) {
    session.host.Frame();
    gm = GameManager::instance.get();
    if (gm && gm->monsterDiscoveredPopup && gm->monsterDiscoveredPopup->activeSelf()) break;
  }
  ASSERT_TRUE(gm && gm->monsterDiscoveredPopup->activeSelf()) << "no banner for the first wave";
  GameObject* banner = gm->monsterDiscoveredPopup;
  // monsterToSpawn holds indices into monsters, so its first entry picks the kind whose name and
  // icon the banner has to show.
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
  // The sprite is compared by its name's characters, not by pointer.
  for (GameObject* skull : {gm->skull1, gm->skull2, gm->skull3}) {
    auto* img = skull->GetComponent<ui::Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_STREQ(img->sprite.name, "Skull");
  }
}

// White wave numbers sit on a dark backing, so they read on snow and sand.
// Whichever buttons the end shows, they sit in a row centred on the panel.
class EndButtons : public ::testing::TestWithParam<bool> {};

// Runs once for a defeat and once for a victory; the parameter is true for victory.
TEST_P(EndButtons, TheShownButtonsAreACentredRow) {
  const bool victory = GetParam();
  Session session(1);
  session.StartBattle(0, 0, 1, 1);
  GameManager* gm = nullptr;
  // Waiting for isSetUp, not just for the instance, matters here because the test goes on to
  // damage the tower and end the battle.
  for (int frame = 0; frame < 60 * 30 && !(gm && gm->isSetUp()); ++frame) {
    session.host.Frame();
    gm = GameManager::instance.get();
  }
  ASSERT_TRUE(gm && gm->isSetUp());
  // One point more than the tower has left brings on the defeat; for a victory the tower is left
  // alone. GameOver is then called in both cases, and VICTORY is checked against the parameter.
  if (!victory) gm->tower->DamageCheck(gm->tower->currentHP + 1);
  gm->GameOver();
  for (int i = 0; i < 60 * 10 && gm->endScreen->alpha < 1; ++i) session.host.Frame();
  session.host.Frames(2);
  ASSERT_GE(gm->endScreen->alpha, 1.0f) << "no end screen";
  ASSERT_EQ(gm->VICTORY, victory);
  // left and right start far outside any layout, so the first shown button replaces both.
  float sum = 0, left = 1e9f, right = -1e9f;
  int shown = 0;
  for (const char* name : {"LobbyButton", "RestartButton", "ContinueButton"}) {
    Transform* t = gm->endScreen->gameObject->transform.Find(name);
    ASSERT_NE(t, nullptr) << name;
    // A hidden button must not count, or its position would shift the mean and widen the row.
    if (!t->gameObject->activeSelf()) continue;
    const float x = t->gameObject->GetComponent<ui::RectTransform>()->anchoredPosition.x;
    sum += x;
    left = std::min(left, x);
    right = std::max(right, x);
    ++shown;
  }
  EXPECT_EQ(shown, victory ? 3 : 2);
  EXPECT_NEAR(sum / shown, 0.0f, 0.5f) << "the row is off centre";
  // Neighbours stand 300 apart: three buttons at -300, 0 and 300 span 600, two at -150 and 150
  // span 300, and both rows average 0.
  EXPECT_NEAR(right - left, 300.0f * (shown - 1), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Ends, EndButtons, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Victory" : "Defeat"); });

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
    // A weighted brightness whose weights add up to 1, so a grey of 0.2 gives 0.2 and passes,
    // while white gives 1 and fails.
    EXPECT_LT(0.3f * c.r + 0.59f * c.g + 0.11f * c.b, 0.25f);
    EXPECT_GT(c.a, 0.7f);
  }
}

}  // namespace
}  // namespace gh
