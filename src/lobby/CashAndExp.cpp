/*
 * Applies the experience and cash gained to the player's totals, then lets the display catch up.
 * SetupExpAndLvl changes the numbers at once and starts the tweens; FillBar and CountLevels chain
 * through completion callbacks until the bar rests at `percent_`, the share of the next level
 * reached. That field must therefore be set before the first animation starts.
 */
#include "lobby/CashAndExp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "lobby/MainMenu.h"
#include "platform/engine.h"
#include "platform/mathf.h"
#include "platform/tween.h"
#include "platform/ui/widgets.h"

namespace gh {

std::string CashAndExp::ShortAmount(long long amount) {
  const long long magnitude = amount < 0 ? -amount : amount;
  if (magnitude < 10'000'000) return std::to_string(amount);
  const bool billions = magnitude >= 1'000'000'000;
  // Cut, not rounded: 1,999,999,999 is not yet "2 B".
  const long long tenths = magnitude / (billions ? 100'000'000 : 100'000);
  std::string s = (amount < 0 ? "-" : "") + std::to_string(tenths / 10);
  if (tenths % 10) s += "." + std::to_string(tenths % 10);
  return s + (billions ? " B" : " M");
}

void CashAndExp::Start() {
  if (mainMenu) mainMenu->InitializeShop();
  if (cashAmount) cashAmount->text = ShortAmount(playerCash);
}

// The balance changes at once, even without a label; only the text takes a second to count up or
// down.
void CashAndExp::ChangeInCashAmount(int amount) {
  const int old = playerCash;
  playerCash = CashAfter(old, amount);
  ui::Label* label = cashAmount;
  if (!label) return;
  Engine::Get()
      .tweens()
      .Value(label->gameObject, static_cast<float>(old), static_cast<float>(playerCash), 1.0f)
      .setOnUpdate([label, to = playerCash](float v) {
        // A float loses whole units past 16 M: the last step shows the exact amount.
        const long long shown = v == static_cast<float>(to) ? to : static_cast<long long>(std::llround(v));
        label->text = ShortAmount(shown);
      });
}

void CashAndExp::ShowLevel(int level) {
  if (lvlText) lvlText->text = std::to_string(level);
}

// `done` also runs when there is no bar or no time to fill, so a chain of animations still reaches
// its end.
void CashAndExp::FillBar(float from, float to, float seconds, std::function<void()> done) {
  ui::Image* bar = EXPBar;
  if (!bar) {
    if (done) done();
    return;
  }
  if (seconds <= 0) {
    bar->fillAmount = to;
    if (done) done();
    return;
  }
  Tween& t = Engine::Get().tweens().Value(bar->gameObject, from, to, seconds).setOnUpdate([bar](float v) {
    bar->fillAmount = v;
  });
  if (done) t.setOnComplete(std::move(done));
}

// One full run of the bar per level gained beyond the first; the display
// counts up with each, then settles on the level reached.
void CashAndExp::CountLevels(int runsLeft) {
  if (runsLeft <= 0) {
    ShowLevel(playerLVL);
    FillBar(0, percent_, percent_, nullptr);
    return;
  }
  ui::Label* label = lvlText;
  ui::Image* bar = EXPBar;
  // Without a bar there is nothing to time the runs, so the count jumps to its last step and shows
  // the final level.
  if (!bar) {
    CountLevels(0);
    return;
  }
  Engine::Get()
      .tweens()
      .Value(bar->gameObject, 0, 1, 1)
      .setOnUpdate([bar, label](float v) {
        bar->fillAmount = v;
        if (v == 1.0f && label) label->text = std::to_string(std::stoi(label->text.empty() ? "0" : label->text) + 1);
      })
      .setOnComplete([this, runsLeft] { CountLevels(runsLeft - 1); });
}

int CashAndExp::GainExperience(int& exp, int& level, int gained, int multiplier) {
  exp = AddClamped(exp, gained, 0, kMaxCash);
  // The requirement is worked out wide; past the last level the experience
  // stays just short of it.
  auto needFor = [multiplier](int l) { return static_cast<int>(std::min<int64_t>(int64_t{l} * multiplier, kMaxCash)); };
  int need = needFor(level);
  int ups = 0;
  // Reaching level n + 1 costs n times the multiplier. At level 2 with multiplier 100, 550
  // experience pays 200 and then 300, which leaves level 4 with 50. A zero requirement must end
  // the loop, or it would climb to the last level for free.
  while (need > 0 && exp >= need && level < kMaxPlayerLevel) {
    exp -= need;
    level += 1;
    ups += 1;
    need = needFor(level);
  }
  if (need > 0 && exp >= need) exp = need - 1;
  return ups;
}

void CashAndExp::SetupExpAndLvl() {
  // Shows the old level first, because the next call changes `playerLVL` by reference.
  ShowLevel(playerLVL);
  const int ups = GainExperience(playerEXP, playerLVL, EXPGained, EXPMultiplier);
  const int need = static_cast<int>(std::min<int64_t>(int64_t{playerLVL} * EXPMultiplier, kMaxCash));
  percent_ = need > 0 ? static_cast<float>(playerEXP) / static_cast<float>(need) : 0.0f;
  ChangeInCashAmount(CashGained);
  // Cleared once applied, so a second call adds nothing.
  EXPGained = 0;
  CashGained = 0;

  const float f = EXPBar ? EXPBar->fillAmount : 0.0f;
  if (ups == 0) {
    // The time equals the distance, so the bar moves at one full length per second in either
    // direction.
    FillBar(f, percent_, percent_ - f < 0 ? f - percent_ : percent_ - f, nullptr);
  } else if (ups == 1) {
    FillBar(f, 1, 1 - f, [this] {
      ShowLevel(playerLVL);
      FillBar(0, percent_, percent_, nullptr);
    });
  } else {
    // For three levels gained, this run finishes the current bar and adds one; CountLevels then
    // makes two full runs before settling.
    FillBar(f, 1, 1 - f, [this, ups] {
      if (lvlText) lvlText->text = std::to_string(std::stoi(lvlText->text.empty() ? "0" : lvlText->text) + 1);
      CountLevels(ups - 1);
    });
  }
}

}  // namespace gh
