// Controls a finger can hit on a small landscape phone (844 x 390 CSS pixels):
// every control is at least 44 x 44 pixels (about 7 mm) or a finger anywhere
// on a square that large about its centre reaches it, and every text is at
// least 11 pixels high. On every screen of the lobby and the battle, with
// what a new player has locked (powers, guns, gun parts) opened for the walk.
#include <sstream>
#include <string>
#include <vector>

#include "../defenders/turret_fixture.h"
#include "battle/GameManager.h"
#include "defenders/TurretSpawn.h"
#include "lobby_fixture.h"
#include "platform/camera.h"
#include "platform/ui/canvas_scaler.h"

namespace gh::test {
namespace {

constexpr glm::ivec2 kPhone{844, 390};
constexpr float kMinTouch = 44, kMinText = 11;

// Every visible control a finger reaches and every visible text, measured in
// screen pixels; the small ones, one a line.
std::string SmallOnes(const std::string& screen) {
  const float scale = ui::CanvasScaleFor(glm::vec2(kPhone)).scale;
  const glm::vec2 canvas = ui::CanvasSize();
  std::ostringstream out;
  Engine::Get().ForEachObject([&](GameObject& o) {
    if (o.destroyed() || !o.activeInHierarchy()) return;
    auto* rt = o.GetComponent<ui::RectTransform>();
    if (!rt) return;
    ui::Rect r = rt->WorldRect();
    r = {glm::min(r.min, r.max), glm::max(r.min, r.max)};
    const bool onScreen = r.max.x > 0 && r.max.y > 0 && r.min.x < canvas.x && r.min.y < canvas.y;
    if (!onScreen) return;
    const glm::vec2 px = r.size() * scale;
    auto* button = o.GetComponent<ui::Button>();
    auto* slider = o.GetComponent<ui::Slider>();
    if ((button && !button->passesTouches) || slider) {
      // One smaller than a finger: anywhere on a 44 x 44 px square about its
      // centre a finger reaches it.
      glm::vec2 at;
      const bool small = (px.x < kMinTouch || px.y < kMinTouch);
      if (small && ui::EventSystem::Reachable(o.name, &at, nullptr) == &o) {
        const float h = kMinTouch / 2 - 0.5f;
        for (glm::vec2 d : {glm::vec2(-h, 0), glm::vec2(h, 0), glm::vec2(0, -h), glm::vec2(0, h)}) {
          GameObject* hit = ui::EventSystem::ControlAt(at + d);
          GameObject* owner = nullptr;
          for (Transform* t = hit ? &hit->transform : nullptr; t && !owner; t = t->parent())
            if (t->gameObject->GetComponent<ui::Button>() || t->gameObject->GetComponent<ui::Slider>())
              owner = t->gameObject;
          if (owner != &o) {
            out << screen << ": " << o.name << " " << static_cast<int>(px.x) << "x" << static_cast<int>(px.y)
                << " px, a finger " << d.x << "," << d.y << " px off its centre reaches "
                << (owner ? owner->name
                    : hit ? hit->name
                          : std::string("nothing"))
                << "\n";
            break;
          }
        }
      }
    }
    if (auto* label = o.GetComponent<ui::Label>(); label && !label->text.empty() && label->EffectiveAlpha() > 0.05f) {
      // Glyphs keep their canvas size whatever the scale of what holds them.
      const float size = label->fontSize * scale;
      if (size > 0 && size < kMinText)
        out << screen << ": text '" << label->text.substr(0, 30) << "' (" << o.name << ") " << size << " px\n";
    }
  });
  return out.str();
}

class WidgetSize : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    Camera::SetScreenSize(kPhone);
  }
  void TearDown() override {
    Camera::SetScreenSize({1280, 720});
    LobbyTest::TearDown();
  }
  // Lets panels and menus settle (frames: the pause menu stops game time).
  void Look(const std::string& screen) {
    Frames(75);
    report += SmallOnes(screen);
  }
  std::string report;
};

TEST_F(WidgetSize, EveryLobbyScreen) {
  StartLobby();
  cash().playerCash = 100000;
  // A well-off player: gun parts in the workshop, guns still to build there.
  menu().gunPartsOwned.emplace().fill(3);
  Look("home");
  const char* panels[][2] = {{"WorkshopButton", "WorkshopPanelCloseButton"},
                             {"MonsterBookButton", "MonsterBookPanelCloseButton"},
                             {"DailyRewardButton", "DailyRewardPanelCloseButton"},
                             {"SettingsButton", "SettingsPanelCloseButton"}};
  for (auto& p : panels) {
    ASSERT_TRUE(Press(p[0]));
    Look(p[0]);
    ASSERT_TRUE(Press(p[1]));
    Frames(40);
  }
  ASSERT_TRUE(Press("SettingsButton"));
  Frames(40);
  ASSERT_TRUE(Press("ResetProgressButton"));
  Look("reset question");
  ASSERT_TRUE(Press("ResetCancelButton"));
  ASSERT_TRUE(Press("SettingsPanelCloseButton"));
  Frames(40);
  // A player with a turret: the mode selection with a card and its lists open.
  menu().InitializeShop();
  menu().ExpandTurretShop(0);
  menu().PurchaseTurret();
  MainMenu::equippedTurrets.push_back(menu().ownedTurrets[0]);
  // Experience enough for all three powers, which take touches only then.
  menu().ownedTurrets[0]->exp = 1e6f;
  menu().UpdateEquipmentDisplay();
  // And every gun built, for the equipment's gun tab.
  menu().gunsUnlocked = {true, true, true};
  ASSERT_TRUE(Press("ShopButton"));
  Look("shop");
  ASSERT_TRUE(Press("ShopEntry0"));
  Look("shop entry");
  ASSERT_TRUE(Press("ShopPanelCloseButton"));
  Frames(40);
  ASSERT_TRUE(Press("EquipmentButton"));
  Look("equipment");
  ASSERT_TRUE(Press("GunTabButton"));
  Look("equipment guns");
  ASSERT_TRUE(Press("EquipmentPanelCloseButton"));
  Frames(40);
  ASSERT_TRUE(Press("PlayButton"));
  ASSERT_TRUE(Press("Card0Button"));
  Look("selection, card open");
  ASSERT_TRUE(Press("Card0Difficulty"));
  Look("difficulty list");
  ASSERT_TRUE(Press("Card0DifficultyItem1"));
  ASSERT_TRUE(Press("Card0Level"));
  Look("level list");
  EXPECT_EQ(report, "");
}

TEST_F(WidgetSize, EveryBattleScreen) {
  session().StartBattle(0, 0, 1, 1);
  ASSERT_TRUE(testing::RunUntilSetUp(session()));
  GameManager* gm = GameManager::instance.get();
  Look("battle HUD");
  ASSERT_TRUE(Press("OptionsToggle"));
  Look("options bar out");
  auto spots = testing::BuildSpots();
  RaycastHit hit;
  ASSERT_TRUE(testing::GroundHit(spots[0], &hit));
  gm->turretSpawn->SpawnUI(hit);
  Look("ring");
  ASSERT_TRUE(Press("RingButton0"));
  RunSeconds(0.5);
  ASSERT_FALSE(gm->turretSpawn->turretControllers.empty());
  gm->turretSpawn->TurretStats(gm->turretSpawn->turretControllers.back());
  Look("turret panel");
  ASSERT_TRUE(Press("OptionDamage"));
  Look("turret option");
  gm->turretSpawn->TurnOffTurretUI();
  RunSeconds(0.5);
  ASSERT_TRUE(Press("PauseMenuButton"));
  Look("pause menu");
  ASSERT_TRUE(Press("OptionsButton"));
  Look("pause options");
  ASSERT_TRUE(Press("ResumeButton"));
  Frames(30);
  gm->GameOver();
  session().host.RunFor(6, [gm] { return gm->endScreen->alpha >= 1; });
  Look("end screen");
  EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace gh::test
