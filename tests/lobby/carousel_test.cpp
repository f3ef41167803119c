// The lobby's info carousel, on the real lobby scene.
#include "lobby_fixture.h"

namespace gh::test {
namespace {

using CarouselTest = LobbyTest;

// Nothing in an idle lobby may keep a tween running, or the carousel could
// never step: it does nothing while any tween runs.
TEST_F(CarouselTest, AdvancesByItselfInAnIdleLobby) {
  StartLobby();
  ui::HorizontalSelector& bar = *menu().infoBar;
  const float x0 = menu().selectorSlider->anchoredPosition.x;
  RunSeconds(9.5);
  EXPECT_EQ(bar.index(), 0);
  RunSeconds(1.2);
  EXPECT_EQ(bar.index(), 1);
  EXPECT_FLOAT_EQ(menu().selectorSlider->anchoredPosition.x, x0 - MainMenu::kCarouselStep);
  RunSeconds(10.5);
  EXPECT_EQ(bar.index(), 2);
  EXPECT_EQ(session().engine.tweens().Count(), 0);
}

TEST_F(CarouselTest, WaitsWhileThePanelIsCovered) {
  StartLobby();
  ASSERT_TRUE(Press("SettingsButton"));
  RunSeconds(25);
  EXPECT_EQ(menu().infoBar->index(), 0);
  ASSERT_TRUE(Press("SettingsPanelCloseButton"));
  RunSeconds(10.5);
  EXPECT_EQ(menu().infoBar->index(), 1);
}

TEST_F(CarouselTest, TheLastItemWrapsToTheFirstAndPressesDuringASlideAreIgnored) {
  StartLobby();
  RunSeconds(3);  // the start-up tweens are over
  ui::HorizontalSelector& bar = *menu().infoBar;
  const float x0 = menu().selectorSlider->anchoredPosition.x;
  const int n = bar.count();
  ASSERT_TRUE(Press("CarouselNext"));
  ASSERT_TRUE(Press("CarouselNext"));  // still sliding: ignored
  EXPECT_EQ(bar.index(), 1);
  RunSeconds(0.6);
  ASSERT_TRUE(Press("CarouselBack"));
  RunSeconds(0.6);
  EXPECT_EQ(bar.index(), 0);
  EXPECT_FLOAT_EQ(menu().selectorSlider->anchoredPosition.x, x0);
  // Back from the first item: the last slides in from the left.
  ASSERT_TRUE(Press("CarouselBack"));
  RunSeconds(0.6);
  EXPECT_EQ(bar.index(), n - 1);
  EXPECT_FLOAT_EQ(menu().selectorSlider->anchoredPosition.x, x0 - MainMenu::kCarouselStep * (n - 1));
  // Forward from the last: the first slides in from the right.
  ASSERT_TRUE(Press("CarouselNext"));
  RunSeconds(0.6);
  EXPECT_EQ(bar.index(), 0);
  EXPECT_FLOAT_EQ(menu().selectorSlider->anchoredPosition.x, x0);
}

}  // namespace
}  // namespace gh::test
