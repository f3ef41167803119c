#pragma once
#include <vector>

namespace gh {
class Monster;
class Card;
}  // namespace gh

namespace gh::content {

// The authored assets, process-wide and stable. Their order is part of the
// save format: never reorder, only append.
const std::vector<Monster*>& MonsterAssets();  // 24 kinds, kind number = index
// Grasslands, snowlands, dunes: the run's copy of the authored cards, which the
// lobby's profile load changes in place; the pointers stay for the whole process.
const std::vector<Card*>& CardAssets();
// Puts every card back to its authored values (ResetRun() calls it).
void ResetCardAssets();
// A kind's main body colour, 0xRRGGBB.
unsigned MonsterBodyColor(int kind);

}  // namespace gh::content
