// The monster book on the real lobby scene: pages for the kinds met, in the
// order met, paging without wrapping, the empty book, and its animation.
#include "lobby_fixture.h"

#include <cstring>

#include "platform/ui/sprites.h"

#include "platform/ui/state_animation.h"

namespace gh::test {
namespace {

class MonsterBook : public LobbyTest {
 protected:
  GameObject* Page() { return menu().monsterContent->transform.GetChild(1)->gameObject; }
  GameObject* Empty() { return menu().monsterContent->transform.GetChild(2)->gameObject; }
};

TEST_F(MonsterBook, NoKindMetShowsTheEmptyBookAndTheArrowsDoNothing) {
  StartLobby();
  EXPECT_FALSE(Page()->activeSelf());
  EXPECT_TRUE(Empty()->activeSelf());
  menu().RightBtnMonsterBook();
  menu().LeftBtnMonsterBook();
  EXPECT_EQ(menu().currentBookIndex, 0);
}

TEST_F(MonsterBook, ABattleThatMetTwoKindsGivesTwoPagesInTheOrderMet) {
  StartLobby();
  LeaveLobby();
  // The battle appends the kinds it meets to the process-wide list.
  const auto& all = content::MonsterAssets();
  Monster* first = all[5];
  Monster* second = all[2];
  MainMenu::seenMonsters = {first, second};
  StartLobby();
  EXPECT_TRUE(Page()->activeSelf());
  EXPECT_FALSE(Empty()->activeSelf());
  EXPECT_EQ(menu().currentBookIndex, 0);
  EXPECT_EQ(menu().monsterName->text, first->name);
  EXPECT_EQ(menu().monsterIcon->sprite.name, first->icon.name);
  EXPECT_EQ(menu().monsterPower1->sprite.name, first->icon.name);
  // The picture is drawn at its own size.
  glm::ivec2 size = ui::SpriteSize(first->icon.name);
  ASSERT_GT(size.x, 0);
  EXPECT_EQ(menu().monsterIcon->gameObject->GetComponent<ui::RectTransform>()->sizeDelta, glm::vec2(size));
  char speed[32];
  std::snprintf(speed, sizeof speed, "%.7g", static_cast<double>(first->AttackSpeed()));
  EXPECT_EQ(menu().stat1->text.substr(0, std::string("<u>Attack Speed</u>: ").size() + std::strlen(speed)),
            std::string("<u>Attack Speed</u>: ") + speed);
  EXPECT_EQ(menu().stat2->text, std::string("<u>Attack Type</u>: ") + ToString(first->attackType) +
                                    "\n<u>Target Type</u>: " + ToString(first->targetType) +
                                    "\n<u>Unit Type</u>: " + ToString(first->unitType));
  EXPECT_NE(menu().stat3->text.find("<u>Hit Points</u>:  "), std::string::npos);
  EXPECT_NE(menu().stat3->text.find("\n<u>Gold Drop</u>: " + std::to_string(first->GoldDrop())), std::string::npos);
  EXPECT_EQ(menu().desc->text, "\"" + first->description + "\"");

  ASSERT_TRUE(Press("MonsterBookButton"));

  ASSERT_TRUE(Press("BookRightButton"));
  EXPECT_EQ(menu().currentBookIndex, 1);
  EXPECT_EQ(menu().monsterName->text, second->name);
  ASSERT_TRUE(Press("BookRightButton"));  // the last page: no wrap
  EXPECT_EQ(menu().currentBookIndex, 1);
  ASSERT_TRUE(Press("BookLeftButton"));
  ASSERT_TRUE(Press("BookLeftButton"));
  EXPECT_EQ(menu().currentBookIndex, 0);
  EXPECT_EQ(menu().monsterName->text, first->name);

  // The next save holds both kinds although the file written before the battle did not.
  LeaveLobby();
  PlayerData d = ReadFile();
  ASSERT_TRUE(d.seenMonsters);
  EXPECT_EQ(*d.seenMonsters, (std::vector<int>{5, 2}));
}

TEST_F(MonsterBook, OpensAndClosesWithItsAnimationAndNeverRestartsIt) {
  MainMenu::seenMonsters = {content::MonsterAssets()[0]};
  StartLobby();
  ui::UIGroup* book = menu().monsterBookCG;
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->alpha, 0);
  ASSERT_TRUE(Press("MonsterBookButton"));
  EXPECT_EQ(menu().bookAnimation->state(), "Book Open");
  RunSeconds(0.5);
  EXPECT_EQ(book->alpha, 1);
  menu().OpenMonsterBook();  // open already: nothing restarts
  EXPECT_FALSE(menu().bookAnimation->isPlaying());
  ASSERT_TRUE(Press("MonsterBookPanelCloseButton"));
  EXPECT_EQ(menu().bookAnimation->state(), "Book Close");
  RunSeconds(0.5);
  EXPECT_EQ(book->alpha, 0);
  EXPECT_FALSE(menu().monsterContent->activeSelf());
  menu().CloseMonsterBook();
  EXPECT_FALSE(menu().bookAnimation->isPlaying());
}

}  // namespace
}  // namespace gh::test
