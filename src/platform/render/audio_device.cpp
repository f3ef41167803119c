/*
 * Plays the engine's clips through SDL_mixer channels. OpenAudioDevice starts SDL audio, opens the
 * mixer, asks which format it got and installs a backend built for that format; CloseAudioDevice
 * takes these down in reverse order. The backend converts a clip to a chunk the first time it is
 * played, finds a free channel and notes in playing_ which source uses it. Stopping, status
 * queries and the per-update volume refresh work by scanning that table.
 */
#include "platform/render/audio_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/audio.h"
#include "platform/log.h"

namespace gh::render {
namespace {

constexpr int kChannels = 32;
bool g_open = false;

// Clamps to 0..1, then rounds to the mixer's 0..128 scale: 0.5 gives 64, and 1.7 gives 128 just as
// 1.0 does.
int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

class MixerBackend final : public AudioBackend {
 public:
  MixerBackend(int freq, Uint16 format, int channels) : freq_(freq), format_(format), outChannels_(channels) {
    playing_.resize(kChannels);
  }
  ~MixerBackend() override {
    // Silence the channels before the samples they read are freed.
    Mix_HaltChannel(-1);
    for (auto& [clip, entry] : chunks_) Mix_FreeChunk(entry.second);
  }

  void Play(AudioSource* source, const ClipRef& clip, float volume, bool oneShot) override {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    // A normal play replaces the source's earlier one, while one-shots overlap. A clip that yields
    // no chunk has returned by now, so it leaves the earlier sound running.
    if (!oneShot) Stop(source);
    // The level is set before the channel starts: set after, the mixer could
    // play a first slice at whatever level the channel had last.
    int ch = 0;
    while (ch < static_cast<int>(playing_.size()) && Mix_Playing(ch)) ++ch;
    if (ch >= static_cast<int>(playing_.size())) return;  // every channel busy: dropped
    Mix_Volume(ch, MixVolume(volume));
    // -1 repeats until halted and 0 plays once; a one-shot ignores the source's loop flag.
    if (Mix_PlayChannel(ch, chunk, (!oneShot && source && source->loop) ? -1 : 0) != ch) return;
    playing_[ch] = {source, oneShot};
  }

  void Stop(AudioSource* source) override {
    for (int ch = 0; ch < static_cast<int>(playing_.size()); ++ch)
      if (playing_[ch].source == source && !playing_[ch].oneShot) Halt(ch);
  }

  bool IsPlaying(const AudioSource* source) const override {
    for (int ch = 0; ch < static_cast<int>(playing_.size()); ++ch)
      if (playing_[ch].source == source && !playing_[ch].oneShot && Mix_Playing(ch)) return true;
    return false;
  }

  // Unlike Stop, this also ends the source's one-shots, so no entry is left with a pointer that
  // Update would follow.
  void SourceGone(AudioSource* source) override {
    for (int ch = 0; ch < static_cast<int>(playing_.size()); ++ch)
      if (playing_[ch].source == source) Halt(ch);
  }

  void Update() override {
    for (int ch = 0; ch < static_cast<int>(playing_.size()); ++ch) {
      Playing& p = playing_[ch];
      // Free channels and sounds started without a source have no volume to follow.
      if (!p.source) continue;
      if (!Mix_Playing(ch)) {
        p = {};
        continue;
      }
      // Follows volume changes while the sound plays; one-shots keep the level they started with.
      if (!p.oneShot) Mix_Volume(ch, MixVolume(p.source->volume));
    }
  }

 private:
  struct Playing {
    AudioSource* source = nullptr;
    bool oneShot = false;
  };

  void Halt(int ch) {
    Mix_HaltChannel(ch);
    playing_[ch] = {};
  }

  // Mono float clips become chunks in the device's own format, once per clip.
  Mix_Chunk* ChunkFor(const ClipRef& clip) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return nullptr;
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.second;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip->sampleRate, format_, static_cast<Uint8>(outChannels_), freq_) <
        0)
      return nullptr;
    cvt.len = static_cast<int>(clip->samples.size() * sizeof(float));
    // SDL converts in place, so the buffer needs room for the largest intermediate form, len times
    // len_mult.
    cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(cvt.len) * cvt.len_mult));
    if (!cvt.buf) return nullptr;
    std::memcpy(cvt.buf, clip->samples.data(), static_cast<size_t>(cvt.len));
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
      SDL_free(cvt.buf);
      return nullptr;
    }
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!chunk) {
      SDL_free(cvt.buf);
      return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the samples too
    chunk->abuf = cvt.buf;
    // len_cvt is set by the conversion; without one the input length stands.
    chunk->alen = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
    chunk->volume = MIX_MAX_VOLUME;
    chunks_[clip.get()] = {clip, chunk};
    return chunk;
  }

  int freq_;
  Uint16 format_;
  int outChannels_;
  std::vector<Playing> playing_;
  // Keyed by the clip's address; entries stay until the backend is destroyed.
  std::unordered_map<const AudioClip*, std::pair<ClipRef, Mix_Chunk*>> chunks_;
};

// Sound libraries under SDL print their own complaints when there is no sound
// card; the game says it once, in its own words.
class QuietStderr {
 public:
  // Flushes first so that text already buffered still reaches the real stderr. If dup fails,
  // nothing is redirected and the destructor has nothing to restore.
  QuietStderr() {
#if defined(__unix__)
    std::fflush(stderr);
    saved_ = dup(2);
    int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
#endif
  }
  ~QuietStderr() {
#if defined(__unix__)
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
#endif
  }

 private:
  int saved_ = -1;
};

}  // namespace

bool OpenAudioDevice(std::string* why) {
  if (g_open) return true;
  auto silent = [&](std::string reason) {
    Log("No audio device, playing silently: " + reason);
    if (why) *why = std::move(reason);
    return false;
  };
  std::string reason;
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      reason = SDL_GetError();
    } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      reason = Mix_GetError();
      // SDL audio did start, so its reference is given back when only the mixer failed.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  // The block has ended, so stderr is restored before the failure is logged.
  if (!reason.empty()) return silent(reason);
  Mix_AllocateChannels(kChannels);
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  SetAudioBackend(std::make_unique<MixerBackend>(freq, format, channels));
  g_open = true;
  return true;
}

void CloseAudioDevice() {
  if (!g_open) return;
  // The backend is removed while the mixer is still open, since its destructor calls into
  // SDL_mixer.
  SetAudioBackend(nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

bool AudioDeviceOpen() { return g_open; }

}  // namespace gh::render
