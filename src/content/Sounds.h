#pragma once
#include <vector>

#include "platform/audio.h"

namespace gh::content {

// Synthesised at start-up: no sound files ship with the game.
const std::vector<ClipRef>& CueClips();    // by cue number, 0..10
const std::vector<ClipRef>& OpenClips();   // first clip of each open/close pair
const std::vector<ClipRef>& CloseClips();  // second clip of each pair
ClipRef LobbyMusic();
ClipRef BattleMusic(int card);  // one loop per biome; unknown cards get the first

}  // namespace gh::content
