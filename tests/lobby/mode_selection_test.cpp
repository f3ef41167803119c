// Mode and level selection on the real lobby scene: locks, level lists,
// refusals and the play selection a level start writes.
#include "shared/SoundIndexes.h"
#include "lobby_fixture.h"

namespace gh::test {
namespace {

class ModeSelectionTest : public LobbyTest {
 protected:
  // A profile at player level `level` whose card `card` is at main-sub.
  void Profile(int level, int card, int main, int sub, std::vector<int> equipped = {}) {
    PlayerData d = NewPlayerRecord();
    d.playerLVL = level;
    (*d.mainLevel)[card] = main;
    (*d.subLevel)[card] = sub;
    (*d.progress)[card] = Card::ComputeProgress(main, sub);
    d.ownedTurrets = equipped;
    d.equippedTurrets = equipped;
    WriteFile(d);
    StartLobby();
  }
};

struct ListCase {
  int main, sub;
  size_t count;
  std::vector<std::string> head;
  const char* progress;
};

class LevelListTest : public ModeSelectionTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(LevelListTest, ListsEveryLevelNewestFirst) {
  const ListCase& c = GetParam();
  Profile(1, 0, c.main, c.sub);
  const auto list = LevelList(0);
  ASSERT_EQ(list.size(), c.count);
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + c.head.size()), c.head);
  EXPECT_EQ(list.back(), "1-1");
  EXPECT_EQ(modes().levelSelector[0]->selectedText(), c.head.front());  // opens on the furthest level
  EXPECT_EQ(modes().progress[0]->text, c.progress);
}

INSTANTIATE_TEST_SUITE_P(Furthest, LevelListTest,
                         ::testing::Values(ListCase{1, 1, 1, {"1-1"}, "Progress: 0%"},
                                           ListCase{2, 3, 13, {"2-3", "2-2", "2-1", "1-10", "1-9"}, "Progress: 24%"},
                                           ListCase{5, 10, 50, {"5-10", "5-9"}, "Progress: 98%"}));

TEST_F(ModeSelectionTest, ACardUnlocksAtExactlyItsLevel) {
  const int need = content::CardAssets()[1]->levelRequirement;
  Profile(need - 1, 1, 1, 4);
  EXPECT_TRUE(modes().locks[1]->activeSelf());
  EXPECT_TRUE(LevelList(1).empty());
  EXPECT_FALSE(modes().types[1]->gameObject->Find("Outline")->activeSelf());

  Profile(need, 1, 1, 4);
  EXPECT_FALSE(modes().locks[1]->activeSelf());
  EXPECT_EQ(LevelList(1).size(), 4u);
  EXPECT_TRUE(modes().types[1]->gameObject->Find("Outline")->activeSelf());
  EXPECT_EQ(modes().types[1]->gameObject->GetComponent<ui::RectTransform>()->sizeDelta, glm::vec2(240, 210));
}

TEST_F(ModeSelectionTest, PlayWithNoTurretEquippedIsRefused) {
  StartLobby();
  ASSERT_TRUE(Press("PlayButton"));
  EXPECT_EQ(popups, std::vector<std::string>{
                        "You need atleast one turret equipped before continuing\n<size=75%> Tip: equip them from the "
                        "equipment tab"});
  EXPECT_EQ(CountCue(ERROR_BTN), 1);
  EXPECT_NE(modes().selectionScreen->state(), "ScreenIn");
  EXPECT_FALSE(modes().selectionScreen->gameObject->Find("Windows/SelectionScreen")->activeSelf());
}

TEST_F(ModeSelectionTest, ALockedCardAndStartingWithNoCardAreRefused) {
  Profile(1, 0, 1, 1, {0, 1, 2});
  ASSERT_TRUE(Press("PlayButton"));
  RunSeconds(0.5);
  EXPECT_EQ(modes().selectionScreen->state(), "ScreenIn");
  // Three equipped turrets fill slots 0 to 2 on every card.
  for (auto* slots : {&modes().card1, &modes().card2, &modes().card3})
    for (int k = 0; k < 5; ++k) EXPECT_EQ((*slots)[k]->gameObject->activeSelf(), k < 3) << k;
  EXPECT_STREQ(modes().card2[1]->sprite.name, content::TurretAssets()[1]->icon.name);

  ASSERT_TRUE(Press("Card2Button"));
  EXPECT_EQ(popups.back(), "Not high enough level to unlock selected mode");
  EXPECT_EQ(ModeDetails::currentCardOpen, -1);

  ASSERT_TRUE(Press("StartButton"));
  EXPECT_EQ(popups.back(), "Please select a mode to play before starting");
  EXPECT_EQ(CountCue(ERROR_BTN), 2);
  Frames(3);
  EXPECT_EQ(session().engine.activeScene().buildIndex, 0);  // still in the lobby
}

// A finger anywhere on a closed card opens it: its picture, lock and turret
// slots lie over the card's button and must let the touch through.
TEST_F(ModeSelectionTest, ATouchAnywhereOnACardReachesItsButton) {
  Profile(40, 0, 1, 1, {0, 1});
  ASSERT_TRUE(Press("PlayButton"));
  RunSeconds(0.5);
  for (int i = 0; i < 3; ++i) {
    const std::string button = "Card" + std::to_string(i) + "Button";
    GameObject* card = modes().types[i]->gameObject->transform.parent()->gameObject;
    for (const char* part : {"Type", "Name", "SlotBack0", "Slot1", "Progress", "Details"}) {
      GameObject* o = card->Find(part);
      ASSERT_NE(o, nullptr) << part;
      const glm::vec2 at = o->GetComponent<ui::RectTransform>()->WorldRect().center();
      GameObject* hit = ui::EventSystem::ControlAt(ui::EventSystem::CanvasToScreen(at));
      ASSERT_NE(hit, nullptr) << button << " " << part;
      EXPECT_EQ(hit->name, button) << part;
    }
  }
}

// Choosing difficulty 2 and level 1-7 on card 2 starts that battle with the
// whole play selection written, after the lobby saved as it unloaded.
TEST_F(ModeSelectionTest, StartingALevelWritesThePlaySelection) {
  Profile(40, 2, 3, 4, {0});
  ASSERT_TRUE(Press("PlayButton"));
  ASSERT_TRUE(Press("Card2Button"));
  EXPECT_EQ(ModeDetails::currentCardOpen, 2);
  EXPECT_EQ(modes().cardAnimations[2]->state(), "SelectOpen");
  ASSERT_TRUE(Press("Card2Difficulty"));
  ASSERT_TRUE(Press("Card2DifficultyItem2"));
  EXPECT_EQ(modes().dropDowns[2]->selectedText(), "Hard");
  // 1-7 is entry 17 of 3-4, 3-3, ...: page down to it.
  ASSERT_TRUE(Press("Card2Level"));
  while (!ui::EventSystem::PressByName("Card2LevelItem17")) ASSERT_TRUE(Press("Card2LevelDown"));
  Frames(1);
  EXPECT_EQ(modes().levelSelector[2]->selectedText(), "1-7");
  EXPECT_EQ(CountCue(TWEEN_OPEN_TURRET), 1);  // the level chosen
  cash().PlayerCash(4242);
  ASSERT_TRUE(Press("StartButton"));
  EXPECT_EQ(ModeDetails::difficultySelected, 2);
  EXPECT_EQ(ModeDetails::mainLevel, 1);
  EXPECT_EQ(ModeDetails::subLevel, 7);
  EXPECT_EQ(ModeDetails::maxMainLevel, 3);
  EXPECT_EQ(ModeDetails::maxSubLevel, 4);
  EXPECT_EQ(ModeDetails::THEPLAYERLEVEL, 40);
  RunSeconds(LoadingScript::kFadeSeconds + 0.1);
  EXPECT_EQ(session().engine.activeScene().buildIndex, 1);
  EXPECT_EQ(ModeDetails::currentCardOpen, 2);  // kept through the battle
  EXPECT_EQ(ReadFile().playerCash, 4242);
}

TEST_F(ModeSelectionTest, OpeningAnotherCardClosesTheFirst) {
  Profile(40, 0, 1, 1, {0});
  ASSERT_TRUE(Press("PlayButton"));
  ASSERT_TRUE(Press("Card0Button"));
  ASSERT_TRUE(Press("Card1Button"));
  EXPECT_EQ(modes().cardAnimations[0]->state(), "SelectClose");
  EXPECT_EQ(modes().cardAnimations[1]->state(), "SelectOpen");
  ASSERT_TRUE(Press("SelectionBackButton"));
  EXPECT_EQ(modes().selectionScreen->state(), "ScreenOut");
  EXPECT_EQ(modes().cardAnimations[1]->state(), "SelectClose");
  EXPECT_EQ(ModeDetails::currentCardOpen, 1);
  RunSeconds(0.5);
  EXPECT_FALSE(modes().selectionScreen->gameObject->Find("Windows/SelectionScreen")->activeSelf());
  EXPECT_EQ(menu().lobby->alpha, 1.0f);
}

// A battle unlocked the next level: the next lobby start records it on the
// card that was played, then clears the run's choice.
TEST_F(ModeSelectionTest, AFurtherLevelIsRecordedOnThePlayedCard) {
  Profile(1, 0, 1, 10);
  ModeDetails::currentCardOpen = 0;
  ModeDetails::mainLevel = ModeDetails::maxMainLevel = 2;
  ModeDetails::subLevel = ModeDetails::maxSubLevel = 1;
  ModeDetails::changeLevel = true;
  StartLobby();
  EXPECT_EQ(content::CardAssets()[0]->MainLevel(), 2);
  EXPECT_EQ(content::CardAssets()[0]->SubLevel(), 1);
  EXPECT_EQ(modes().progress[0]->text, "Progress: 20%");
  EXPECT_EQ(LevelList(0).front(), "2-1");
  EXPECT_FALSE(ModeDetails::changeLevel);
  EXPECT_EQ(ModeDetails::currentCardOpen, -1);
  EXPECT_EQ(ModeDetails::difficultySelected, 0);
}

}  // namespace
}  // namespace gh::test
