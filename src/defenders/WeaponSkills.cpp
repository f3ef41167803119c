/*
 * Each frame turns a list's scroll offset into one move for each of three gauge sets. Drive
 * changes the values first, then a second pass has Redraw copy them to the fills and numbers.
 * Without a list, nothing moves or redraws.
 */
#include "defenders/WeaponSkills.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/widgets.h"

namespace gh {

void RadialDial::Redraw() {
  if (fill) fill->fillAmount = std::clamp(value / 100.0f, 0.0f, 1.0f);
  if (label) label->text = std::to_string(static_cast<int>(std::lround(value)));
}

namespace {

enum class Move { Rise, Fall, Zero };

bool Live(const RadialDial* d) { return d && d->isActiveAndEnabled(); }

void Drive(RadialDial* const (&set)[3], const float (&caps)[3], Move move) {
  for (int i = 0; i < 3; ++i) {
    RadialDial* d = set[i];
    if (!d) continue;
    switch (move) {
      case Move::Rise: d->value = std::clamp(d->value + WeaponSkills::kStep, 0.0f, caps[i]); break;
      case Move::Fall: d->value = std::clamp(d->value - WeaponSkills::kStep, 0.0f, caps[i]); break;
      case Move::Zero: d->value = 0; break;
    }
  }
}

}  // namespace

void WeaponSkills::Update() {
  if (!listRT) return;
  const float y = listRT->anchoredPosition.y;
  RadialDial* const sets[3][3] = {{s1, r1, d1}, {s2, r2, d2}, {s3, r3, d3}};
  // Which set rises for each band of the list's position; the others fall, the far one empties.
  const Move bands[3][3] = {
      {Move::Rise, Move::Fall, Move::Zero},  // y <= 150
      {Move::Fall, Move::Rise, Move::Fall},  // 150 < y <= 450
      {Move::Zero, Move::Fall, Move::Rise},  // y > 450
  };
  const int band = y <= 150 ? 0 : (y <= 450 ? 1 : 2);
  // A set's first gauge answers for all three: if it is missing or inactive, the other two neither
  // move nor redraw.
  for (int k = 0; k < 3; ++k)
    if (Live(sets[k][0])) Drive(sets[k], kCaps[k], bands[band][k]);
  for (int k = 0; k < 3; ++k)
    if (Live(sets[k][0]))
      for (RadialDial* d : sets[k])
        if (d) d->Redraw();
}

}  // namespace gh
