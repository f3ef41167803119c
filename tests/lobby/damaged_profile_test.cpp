// A damaged profile never costs the player in silence: the real lobby keeps
// the file as it was on disk before anything saves over it and shows a notice
// the player closes; one that cannot be read is neither saved over nor reset.
#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>

#include "data/NrbfWriter.h"
#include "data/PlayerDataCodec.h"
#include "data/ProfileLimits.h"
#include "lobby_fixture.h"
#include "platform/problems.h"
#include "platform/safe_file.h"
#include "platform/ui/notice.h"

namespace gh::test {
namespace {

std::vector<uint8_t> Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string Shown(const char* name) {
  GameObject* o = Engine::Get().FindByName(name);
  auto* label = o ? o->GetComponent<ui::Label>() : nullptr;
  return label ? label->text : "";
}

// Where `text` first sits in `bytes`; aborts the case when it is not there.
size_t Find(const std::vector<uint8_t>& bytes, const std::string& text) {
  auto it = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
  EXPECT_NE(it, bytes.end()) << text;
  return static_cast<size_t>(it - bytes.begin());
}

class DamagedProfile : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    problems::Clear();
  }
  void TearDown() override {
    files::failAt = nullptr;
    files::readFault = nullptr;
    problems::Clear();
    LobbyTest::TearDown();
  }
  // A player a few battles in, with two turrets bought and one equipped.
  PlayerData Good() {
    PlayerData d = NewPlayerRecord();
    d.playerCash = 1200;
    d.playerEXP = 40;
    d.playerLVL = 3;
    d.ownedTurrets = std::vector<int>{0, 1};
    d.equippedTurrets = std::vector<int>{1};
    return d;
  }
};

struct Damage {
  const char* what;
  std::function<void(PlayerData&)> record;           // damage to the record before it is encoded
  std::function<void(std::vector<uint8_t>&)> bytes;  // or to the bytes after
};

TEST_F(DamagedProfile, EveryDamageKeepsTheFileAsideAndTellsThePlayer) {
  const Damage cases[] = {
      {"level 0", [](PlayerData& d) { d.playerLVL = 0; }, nullptr},
      {"level 2^31-1", [](PlayerData& d) { d.playerLVL = INT_MAX; }, nullptr},
      {"cash 2^31-1", [](PlayerData& d) { d.playerCash = INT_MAX; }, nullptr},
      {"experience past the level", [](PlayerData& d) { d.playerEXP = 300; }, nullptr},
      {"experience -1", [](PlayerData& d) { d.playerEXP = -1; }, nullptr},
      {"equipped but not owned", [](PlayerData& d) { d.equippedTurrets = std::vector<int>{2}; }, nullptr},
      {"a turret bought twice",
       [](PlayerData& d) {
         d.ownedTurrets = std::vector<int>{0, 1, 0};
       },
       nullptr},
      {"a turret equipped twice",
       [](PlayerData& d) {
         d.equippedTurrets = std::vector<int>{1, 1};
       },
       nullptr},
      {"a monster met twice",
       [](PlayerData& d) {
         d.seenMonsters = std::vector<int>{2, 2};
       },
       nullptr},
      {"gun parts 2^31-1", [](PlayerData& d) { (*d.gunPartsOwned)[3] = INT_MAX; }, nullptr},
      {"attack damage 3e38", [](PlayerData& d) { (*d.attackDamages)[0] = 3e38f; }, nullptr},
      {"turret experience 2", [](PlayerData& d) { (*d.exps)[0] = 2; }, nullptr},
      {"one member name flipped", nullptr, [](std::vector<uint8_t>& b) { b[Find(b, "ownedTurrets")] ^= 0x20; }},
      {"the cash member's name flipped", nullptr,
       [](std::vector<uint8_t>& b) { b[Find(b, "playerCash") + 6] ^= 0x01; }},
      {"zero members", nullptr,
       [](std::vector<uint8_t>& b) {
         b.clear();
         nrbf::NrbfWriter w(b);
         w.Header(1);
         w.Library(2, kPlayerDataLibrary);
         w.ClassWithMembersAndTypes(1, "PlayerData", {}, 2);
         w.MessageEnd();
       }},
      {"a huge declared member count", nullptr,
       [](std::vector<uint8_t>& b) {
         const size_t at = Find(b, "PlayerData") + 10;
         b[at] = 0xff, b[at + 1] = 0xff, b[at + 2] = 0xff, b[at + 3] = 0x00;
       }},
      {"a huge declared array length", nullptr,
       [](std::vector<uint8_t>& b) {
         // the first array record: type 15, id, length
         const size_t at = Find(b, std::string("\x0f\x03\x00\x00\x00", 5)) + 5;
         b[at] = 0xff, b[at + 1] = 0xff, b[at + 2] = 0xff, b[at + 3] = 0x7f;
       }},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path(), ec);
    ResetProcessState();
    problems::Clear();
    PlayerData d = Good();
    if (c.record) c.record(d);
    std::vector<uint8_t> bytes = EncodePlayerData(d);
    if (c.bytes) c.bytes(bytes);
    Put(SaveSystem::path, bytes);

    StartLobby();
    const auto kept = SaveSystem::KeptCopyPath(0);
    EXPECT_EQ(Bytes(kept), bytes);
    EXPECT_TRUE(ui::AlertShowing());
    EXPECT_EQ(Shown("AlertTitle"), "Progress file damaged");
    EXPECT_NE(Shown("AlertText").find(kept.filename().string()), std::string::npos) << Shown("AlertText");
    // The lobby saves over the profile as it leaves: the copy stays as it was.
    LeaveLobby();
    EXPECT_EQ(Bytes(kept), bytes);
    EXPECT_EQ(ReadFile().playerLVL >= 1, true);
    EXPECT_FALSE(problems::SaveFailed());
    // The next start finds a sound profile: nothing more is kept or told.
    problems::Clear();
    StartLobby();
    EXPECT_FALSE(std::filesystem::exists(SaveSystem::KeptCopyPath(1)));
    EXPECT_EQ(problems::Lines(), std::vector<std::string>{});
    LeaveLobby();
  }
}

// What the file lacked is the file's fault only: the next lobby of the run,
// which starts from the record this run built, keeps every item of it.
TEST_F(DamagedProfile, AMemberTheFileLackedIsNotHeldAgainstTheNextLobby) {
  std::vector<uint8_t> bytes = EncodePlayerData(Good());
  bytes[Find(bytes, "playerCash") + 6] ^= 0x01;
  Put(SaveSystem::path, bytes);
  StartLobby();
  EXPECT_EQ(cash().PlayerCash(), 500);  // the scene's, as for a new player
  cash().ChangeInCashAmount(700);
  LeaveLobby();
  problems::Clear();
  StartLobby();
  EXPECT_EQ(cash().PlayerCash(), 1200);
  EXPECT_EQ(problems::Lines(), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(SaveSystem::KeptCopyPath(1)));
}

// The notice holds the lobby until the player closes it, and its OK closes it.
TEST_F(DamagedProfile, TheNoticeTakesTouchesUntilClosed) {
  PlayerData d = Good();
  d.playerCash = -3;
  WriteFile(d);
  StartLobby();
  ASSERT_TRUE(ui::AlertShowing());
  GameObject* settings = Engine::Get().FindByName("SettingsButton");
  ASSERT_NE(settings, nullptr);
  const glm::vec2 at =
      ui::EventSystem::CanvasToScreen(settings->GetComponent<ui::RectTransform>()->WorldRect().center());
  GameObject* under = ui::EventSystem::ControlAt(at);
  EXPECT_EQ(under ? under->name : "", "AlertCanvas");  // a finger there meets the notice
  EXPECT_TRUE(Press("AlertOk"));
  EXPECT_FALSE(ui::AlertShowing());
  under = ui::EventSystem::ControlAt(at);
  EXPECT_EQ(under ? under->name : "", "SettingsButton");
}

// A profile that cannot be read: told, no guided steps for a new player, never
// saved over, and the reset is refused with the file left whole.
TEST_F(DamagedProfile, AnUnreadableProfileIsToldNeitherSavedOverNorReset) {
  WriteFile(Good());
  const std::vector<uint8_t> before = Bytes(SaveSystem::path);
  Tutorial::dontPlayTutorial = false;
  files::readFault = [](files::ReadStep s) { return s == files::ReadStep::Open ? EACCES : 0; };
  StartLobby();
  files::readFault = nullptr;
  EXPECT_TRUE(ui::AlertShowing());
  EXPECT_EQ(Shown("AlertTitle"), "Progress not loaded");
  EXPECT_FALSE(Tutorial::tutorialOn);
  ASSERT_TRUE(Press("AlertOk"));
  menu().ResetEntireProgress();
  Frames(2);
  EXPECT_EQ(Bytes(SaveSystem::path), before);
  EXPECT_TRUE(ui::AlertShowing());
  EXPECT_EQ(Shown("AlertTitle"), "Reset refused");
  LeaveLobby();
  EXPECT_EQ(Bytes(SaveSystem::path), before);
  EXPECT_TRUE(problems::SaveFailed());
}

// A save that fails (a full disk) is told on screen; the old profile stays.
TEST_F(DamagedProfile, AFailedSaveIsTold) {
  WriteFile(Good());
  const std::vector<uint8_t> before = Bytes(SaveSystem::path);
  StartLobby();
  EXPECT_FALSE(ui::AlertShowing());
  files::failAt = [](files::WriteStep s) { return s == files::WriteStep::Write; };
  LeaveLobby();
  files::failAt = nullptr;
  EXPECT_EQ(Bytes(SaveSystem::path), before);
  EXPECT_TRUE(ui::AlertShowing());
  EXPECT_EQ(Shown("AlertTitle"), "Progress not saved");
  EXPECT_TRUE(problems::SaveFailed());
}

// Cash, experience and level at their bounds take a battle's rewards without
// wrapping, and what is saved loads again as a sound profile.
TEST_F(DamagedProfile, RewardsAtTheBoundsSaturate) {
  PlayerData d = Good();
  d.playerCash = kMaxCash - 100;
  d.playerLVL = kMaxPlayerLevel;
  d.playerEXP = kMaxPlayerLevel * 100 - 5;
  WriteFile(d);
  CashAndExp::AddCashAndEXP(false, INT_MAX, INT_MAX);
  CashAndExp::AddCashAndEXP(false, INT_MAX, INT_MAX);
  StartLobby();
  EXPECT_EQ(cash().PlayerCash(), kMaxCash);
  EXPECT_EQ(cash().PlayerLVL(), kMaxPlayerLevel);
  EXPECT_EQ(cash().PlayerEXP(), kMaxPlayerLevel * 100 - 1);
  cash().ChangeInCashAmount(INT_MAX);
  EXPECT_EQ(cash().PlayerCash(), kMaxCash);
  LeaveLobby();
  EXPECT_EQ(ReadFile().playerCash, kMaxCash);
  StartLobby();
  EXPECT_EQ(problems::Lines(), std::vector<std::string>{});
  EXPECT_EQ(cash().PlayerCash(), kMaxCash);
}

}  // namespace
}  // namespace gh::test
