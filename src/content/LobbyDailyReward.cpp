// The daily reward's screen inside its lobby panel, and the marker on the
// home screen's button that shows while the reward is ready.
#include <cstdio>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/LobbyParts.h"
#include "content/UiKit.h"
#include "lobby/MainMenu.h"
#include "platform/clock.h"
#include "platform/mesh.h"
#include "platform/ui/icons.h"
#include "platform/ui/sprites.h"
#include "platform/ui/widgets.h"

namespace gh::content {
namespace {

const glm::vec4 kText = Hex(0xDCDDE1);
const glm::vec4 kGold = Hex(0xFFD24A);

// A stack of gold coins, drawn like the game's other bodies.
Sprite CoinsPicture() {
  const char* name = "RewardCoins";
  if (ui::SpriteSize(name).x > 0) return ui::SpriteNamed(name);
  mesh::Builder b;
  const glm::vec4 gold = Hex(0xFFC83A), rim = Hex(0xC8901E);
  const glm::vec3 stacks[3] = {{0, 0, 0}, {2.3f, 0, 0.6f}, {-1.6f, 0, 1.4f}};
  const int heights[3] = {6, 4, 3};
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < heights[s]; ++i) {
      glm::vec3 at = stacks[s] + glm::vec3(0.05f * (i % 2), 0.42f * i, 0);
      b.Add(mesh::Cylinder(1.0f, 0.36f, 18, i % 2 ? rim : gold), at);
    }
  // One coin standing on its edge in front.
  b.Add(mesh::Cylinder(1.0f, 0.36f, 18, gold),
        glm::rotate(glm::translate(glm::mat4(1), {0.6f, 1.0f, 2.2f}), glm::radians(90.0f), {1, 0, 0}));
  ui::IconSource source;
  source.parts.push_back({b.Build(), glm::mat4(1), glm::vec4(1)});
  source.view.width = source.view.height = 320;
  source.view.pitchDegrees = 30;
  ui::RegisterIconSprite(name, std::move(source));
  return ui::SpriteNamed(name);
}

// Keeps the panel's line about the next reward current while it shows.
class RewardCountdown : public Behaviour {
 public:
  MainMenu* menu = nullptr;
  ui::Label* label = nullptr;
  void Update() override {
    if (!menu || !label) return;
    const DateTime now = Clock::UtcNow();
    const DateTime last = menu->rewardCollectedDateTime;
    const int64_t wait = last == DateTime::MinValue() ? 0 : last.Ticks() + DateTime::kTicksPerDay - now.Ticks();
    if (wait <= 0) {
      label->text = "Your reward is ready!";
      return;
    }
    // A clock set back keeps the reward locked until it is right again; the
    // line shows at most the day that then remains.
    const int64_t seconds = std::min<int64_t>(wait / DateTime::kTicksPerSecond, 86'400);
    char buf[64];
    std::snprintf(buf, sizeof buf, "Next reward in %02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    label->text = buf;
  }
};

}  // namespace

void BuildDailyReward(LobbyRefs& refs, GameObject* panel) {
  MainMenu* menu = refs.menu;
  Transform* root = &panel->transform;
  UiImage("Coins", root, {0.5f, 0.5f}, {0, 110}, {420, 420}, glm::vec4(1))->sprite = CoinsPicture();
  UiLabel("Amount", root, {0.5f, 0.5f}, {0, -150}, {600, 90}, std::to_string(MainMenu::kDailyReward) + " CASH", 64,
          kGold);
  ui::Label* status = UiLabel("RewardStatus", root, {0.5f, 0.5f}, {0, -230}, {900, 60}, "", 38, kText);
  auto* countdown = panel->AddComponent<RewardCountdown>();
  countdown->menu = menu;
  countdown->label = status;
  ui::Button* collect =
      UiButton("CollectRewardButton", root, {0.5f, 0}, {0, 110}, {460, 120}, "COLLECT", Hex(0x3A9A4A), 52);
  collect->AddListener([menu] { menu->CollectDailyReward(); });
}

void AddRewardIndicator(LobbyRefs& refs) {
  GameObject* button = refs.home ? refs.home->gameObject->Find("DailyRewardButton") : nullptr;
  if (!button) return;
  ui::Image* dot = UiImage("RewardIndicator", &button->transform, {1, 1}, {-18, -18}, {52, 52}, Hex(0xE53935), 26);
  dot->raycastTarget = false;
  UiLabel("Mark", &dot->transform(), {0.5f, 0.5f}, {0, 2}, {52, 52}, "!", 38);
  dot->gameObject->SetActive(false);
  refs.menu->rewardIndicator = dot->gameObject;
}

}  // namespace gh::content
