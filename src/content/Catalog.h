#pragma once
#include <vector>

namespace gh {
class Monster;
class Card;
}

namespace gh::content {

// The authored assets, process-wide and stable. Their order is part of the
// save format: never reorder, only append.
const std::vector<Monster*>& MonsterAssets();  // 24 kinds, kind number = index
const std::vector<Card*>& CardAssets();        // grasslands, snowlands, dunes
// A kind's main body colour, 0xRRGGBB.
unsigned MonsterBodyColor(int kind);

}  // namespace gh::content
