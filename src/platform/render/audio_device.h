#pragma once
// The window host's sound: the audio device played through SDL_mixer, installed
// as the engine's audio backend. No SDL types here.
#include <string>

namespace gh::render {

// Opens the default audio device (or the one SDL_AUDIODRIVER names) and installs
// the mixer. With no device the game goes on silently: one log line, false.
bool OpenAudioDevice(std::string* why = nullptr);
// Removes the mixer (back to silence) and closes the device.
void CloseAudioDevice();
bool AudioDeviceOpen();

}  // namespace gh::render
