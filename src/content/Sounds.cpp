#include "content/Sounds.h"

#include <cmath>
#include <initializer_list>

namespace gh::content {
namespace {
constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

struct Note {
  float freq;     // Hz; 0 = noise
  float seconds;
  float gain;
};

// A sequence of short enveloped tones: enough for UI blips and fanfares.
ClipRef Synth(const char* name, std::initializer_list<Note> notes, float slide = 0) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = kRate;
  uint32_t noise = 12345;
  for (const Note& n : notes) {
    int count = static_cast<int>(n.seconds * kRate);
    float phase = 0;
    for (int i = 0; i < count; ++i) {
      float t = static_cast<float>(i) / count;
      float env = std::min(1.0f, t * 40.0f) * (1.0f - t) * (1.0f - t);
      float s;
      if (n.freq <= 0) {
        noise = noise * 1664525u + 1013904223u;
        s = (static_cast<float>(noise >> 8) / 8388608.0f) - 1.0f;
      } else {
        phase += kTau * (n.freq * (1.0f + slide * t)) / kRate;
        s = std::sin(phase) * 0.7f + std::sin(phase * 2) * 0.2f;
      }
      clip->samples.push_back(s * env * n.gain);
    }
  }
  return clip;
}

ClipRef Music(const char* name, std::initializer_list<float> roots, float beat) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = kRate;
  for (float root : roots)
    for (int step = 0; step < 8; ++step) {
      static const float kArp[8] = {1.0f, 1.25f, 1.5f, 2.0f, 1.5f, 1.25f, 1.0f, 0.75f};
      float f = root * kArp[step];
      int count = static_cast<int>(beat * kRate);
      for (int i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / count;
        float env = std::min(1.0f, t * 20.0f) * (1.0f - 0.6f * t);
        float tt = static_cast<float>(i) / kRate;
        float s = std::sin(kTau * f * tt) * 0.25f + std::sin(kTau * root * 0.5f * tt) * 0.15f;
        clip->samples.push_back(s * env);
      }
    }
  return clip;
}
}  // namespace

const std::vector<ClipRef>& CueClips() {
  static const std::vector<ClipRef> clips = {
      Synth("window", {{660, 0.08f, 0.5f}, {880, 0.08f, 0.4f}}),
      Synth("purchase", {{784, 0.07f, 0.5f}, {988, 0.07f, 0.5f}, {1319, 0.14f, 0.5f}}),
      Synth("upgrade", {{523, 0.08f, 0.5f}, {659, 0.08f, 0.5f}, {784, 0.08f, 0.5f}, {1047, 0.16f, 0.5f}}),
      Synth("error", {{196, 0.12f, 0.6f}, {147, 0.18f, 0.6f}}),
      Synth("tween_open", {{440, 0.12f, 0.35f}}, 0.8f),
      Synth("tween_close", {{700, 0.12f, 0.35f}}, -0.5f),
      Synth("reverse_window", {{880, 0.08f, 0.4f}, {660, 0.08f, 0.4f}}),
      Synth("move_around", {{520, 0.06f, 0.3f}}),
      Synth("surprise", {{587, 0.1f, 0.5f}, {740, 0.1f, 0.5f}, {880, 0.1f, 0.5f}, {1175, 0.25f, 0.5f}}),
      Synth("place_turret", {{0, 0.06f, 0.5f}, {220, 0.12f, 0.6f}}),
      Synth("incoming_wave", {{294, 0.25f, 0.6f}, {294, 0.25f, 0.6f}, {392, 0.5f, 0.6f}}),
  };
  return clips;
}

const std::vector<ClipRef>& OpenClips() {
  static const std::vector<ClipRef> clips = {Synth("menu_open", {{600, 0.1f, 0.4f}}, 0.5f)};
  return clips;
}

const std::vector<ClipRef>& CloseClips() {
  static const std::vector<ClipRef> clips = {Synth("menu_close", {{900, 0.1f, 0.4f}}, -0.4f)};
  return clips;
}

ClipRef LobbyMusic() {
  static const ClipRef clip = Music("lobby_music", {220, 247, 196, 220}, 0.25f);
  return clip;
}

ClipRef BattleMusic() {
  static const ClipRef clip = Music("battle_music", {147, 165, 131, 147}, 0.18f);
  return clip;
}

}  // namespace gh::content
