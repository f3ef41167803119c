// The best skulls of each level, kept in skulls.json beside the profile and
// shown on the mode cards and in their level lists.
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/SkullRecord.h"
#include "lobby_fixture.h"
#include "platform/safe_file.h"

namespace gh::test {
namespace {

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class Skulls : public LobbyTest {
 protected:
  // Plays 1-1 of the first card to its end with the tower at `share` of its health.
  void Play(float share, bool victory) {
    session().StartBattle(0, 0, 1, 1);
    GameManager* gm = RunUntilBattle();
    ASSERT_NE(gm, nullptr);
    Tower* t = gm->tower.get();
    ASSERT_NE(t, nullptr);
    if (share < 1) t->DamageCheck(t->hitPoints * (1 - share));
    ASSERT_TRUE(EndBattle(victory));
    Frames(60 * 4);  // the count-down, the skulls
  }
};

TEST_F(Skulls, TheBestOfEachLevelIsKeptAndShownOnTheCardAndItsList) {
  Play(0.5f, true);
  EXPECT_EQ(SkullRecord::Best(0, 1), 2);
  Play(1, true);
  EXPECT_EQ(SkullRecord::Best(0, 1), 3);
  Play(0, false);
  EXPECT_EQ(SkullRecord::Best(0, 1), 3) << "a defeat keeps the best";
  EXPECT_EQ(SkullRecord::Best(0, 2), 0);
  EXPECT_EQ(SkullRecord::Best(1, 1), 0) << "per card";
  const nlohmann::json file = nlohmann::json::parse(Slurp(SkullRecord::Path()));
  EXPECT_EQ(file["cards"][0][0], 3);

  // A new start of the game reads them back.
  SkullRecord::Forget();
  StartLobby();
  ASSERT_TRUE(RunUntilLobby());
  ModeDetails* modes = menu().modeDetails;
  ASSERT_NE(modes, nullptr);
  ASSERT_NE(modes->skullTexts[0], nullptr);
  EXPECT_EQ(modes->skullTexts[0]->text, "3 of 150 skulls");
  std::map<std::string, std::string> details;
  for (const auto& item : modes->levelSelector[0]->items()) details[item.text] = item.detail;
  EXPECT_EQ(details["1-1"], "3 of 3 skulls");
  for (auto& [level, detail] : details)
    if (level != "1-1") {
      EXPECT_EQ(detail, "not won yet") << level;
    }
  // The face shows the level alone: starting it still reads "M-S".
  EXPECT_EQ(modes->levelSelector[0]->caption->text.find("skull"), std::string::npos);
}

TEST_F(Skulls, ADamagedFileIsKeptAsideToldAndReplaced) {
  const char* damaged[] = {"not json at all",       "[]",
                           "{\"cards\": \"many\"}", "{\"cards\": [[4]]}",
                           "{\"cards\": [[1.5]]}",  "{\"cards\": [[1], [2], [3], [0]]}"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    for (long i = 0; i < 3; ++i) std::filesystem::remove(files::KeptCopyPath(SkullRecord::Path(), i));
    { std::ofstream(SkullRecord::Path(), std::ios::binary) << text; }
    SkullRecord::Forget();
    EXPECT_EQ(SkullRecord::CardTotal(0), 0);
    EXPECT_EQ(Slurp(files::KeptCopyPath(SkullRecord::Path(), 0)), text);
    EXPECT_NE(Engine::Get().FindByName("Notice"), nullptr) << "the player is told";
    ASSERT_TRUE(SkullRecord::Record(0, 4, 2));
    EXPECT_EQ(nlohmann::json::parse(Slurp(SkullRecord::Path()))["cards"][0][3], 2);
    EXPECT_EQ(Slurp(files::KeptCopyPath(SkullRecord::Path(), 0)), text) << "the kept copy is never written over";
  }
}

}  // namespace
}  // namespace gh::test
