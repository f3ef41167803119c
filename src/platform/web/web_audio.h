#pragma once
// Plays the engine's audio sources through Web Audio. The page may start
// sound only after a touch or key, so nothing sounds before the first one;
// looping sources (music) asked for earlier start then.
namespace gh::web {

void InstallAudio();

}  // namespace gh::web
