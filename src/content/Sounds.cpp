#include "content/Sounds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "content/Noise.h"

namespace gh::content {
namespace {
constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Note {
  float freq;  // Hz (ignored for noise)
  float seconds;
  float gain;
  Wave wave = Wave::Sine;
  float slide = 0;  // pitch change over the note, as a fraction of freq
  float decay = 2;  // envelope exponent: higher dies faster
};

float Osc(Wave w, float phase, WhiteNoise& noise) {
  float x = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(kTau * x);
    case Wave::Square: return x < 0.5f ? 0.6f : -0.6f;
    case Wave::Saw: return (2 * x - 1) * 0.7f;
    case Wave::Triangle: return 1 - 4 * std::fabs(x - 0.5f);
    case Wave::Noise: return noise.Next();
  }
  return 0;
}

// Appends one enveloped note: quick attack, decay to silence at its end.
void AddNote(std::vector<float>& out, const Note& n, WhiteNoise& noise) {
  int count = static_cast<int>(n.seconds * kRate);
  float phase = 0;
  for (int i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / count;
    float env = std::min(1.0f, t * 60.0f) * std::pow(1.0f - t, n.decay);
    phase += n.freq * (1.0f + n.slide * t) / kRate;
    out.push_back(Osc(n.wave, phase, noise) * env * n.gain);
  }
}

ClipRef Synth(const char* name, std::initializer_list<Note> notes) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = kRate;
  WhiteNoise noise(12345);
  for (const Note& n : notes) AddNote(clip->samples, n, noise);
  return clip;
}

// Mixes `layer` into `clip` from sample `at` on.
void MixAt(std::vector<float>& clip, const std::vector<float>& layer, size_t at) {
  if (clip.size() < at + layer.size()) clip.resize(at + layer.size(), 0);
  for (size_t i = 0; i < layer.size(); ++i) clip[at + i] += layer[i];
}

struct Style {
  std::vector<float> roots;  // one chord root per bar
  std::vector<float> steps;  // melody intervals over the root, one per beat
  float beat;                // seconds
  Wave lead;
  float drum;  // gain of the beat's thump, 0 for none
};

// A loop of bars: bass on the root, an arpeggiated lead and a soft thump on
// every other beat. Each note ends in silence, so the loop joins without a click.
ClipRef Music(const char* name, const Style& st) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = kRate;
  WhiteNoise noise(777);
  const size_t beatSamples = static_cast<size_t>(st.beat * kRate);
  size_t at = 0;
  for (float root : st.roots) {
    std::vector<float> bass;
    AddNote(bass, {root * 0.5f, st.beat * st.steps.size(), 0.22f, Wave::Triangle, 0, 0.7f}, noise);
    MixAt(clip->samples, bass, at);
    for (size_t b = 0; b < st.steps.size(); ++b) {
      std::vector<float> lead;
      AddNote(lead, {root * st.steps[b], st.beat * 0.95f, 0.16f, st.lead, 0, 2.5f}, noise);
      MixAt(clip->samples, lead, at + b * beatSamples);
      if (st.drum > 0 && b % 2 == 0) {
        std::vector<float> thump;
        AddNote(thump, {90, 0.12f, st.drum, Wave::Sine, -0.5f, 3}, noise);
        MixAt(clip->samples, thump, at + b * beatSamples);
      }
    }
    at += beatSamples * st.steps.size();
  }
  clip->samples.resize(at, 0);
  return clip;
}
}  // namespace

const std::vector<ClipRef>& CueClips() {
  static const std::vector<ClipRef> clips = {
      // 0: a short two-tone click
      Synth("window", {{1200, 0.03f, 0.45f, Wave::Square, 0, 4}, {1600, 0.05f, 0.35f, Wave::Sine, 0, 3}}),
      // 1: a coin: two bright pings, the second higher and ringing
      Synth("purchase", {{988, 0.07f, 0.45f, Wave::Square, 0, 3}, {1319, 0.35f, 0.45f, Wave::Square, 0, 2.5f}}),
      // 2: a rising level-up arpeggio
      Synth("upgrade", {{523, 0.07f, 0.4f, Wave::Triangle},
                        {659, 0.07f, 0.4f, Wave::Triangle},
                        {784, 0.07f, 0.4f, Wave::Triangle},
                        {1047, 0.3f, 0.45f, Wave::Triangle, 0, 1.5f}}),
      // 3: the refusal: a low rough buzz, twice
      Synth("error", {{110, 0.14f, 0.5f, Wave::Saw, 0, 0.8f}, {104, 0.2f, 0.5f, Wave::Saw, 0, 0.8f}}),
      // 4, 5: a panel whooshes open (rising) or closed (falling)
      Synth("tween_open", {{300, 0.16f, 0.3f, Wave::Triangle, 1.2f, 1.5f}}),
      Synth("tween_close", {{700, 0.16f, 0.3f, Wave::Triangle, -0.55f, 1.5f}}),
      // 6: the click of 0 backwards: high then low
      Synth("reverse_window", {{1600, 0.03f, 0.35f, Wave::Sine, 0, 3}, {1000, 0.05f, 0.4f, Wave::Square, 0, 4}}),
      // 7: a soft blip where the hero is sent
      Synth("move_around", {{640, 0.08f, 0.3f, Wave::Sine, 0.3f, 3}}),
      // 8: a sparkling fanfare
      Synth("surprise", {{784, 0.08f, 0.4f, Wave::Square},
                         {988, 0.08f, 0.4f, Wave::Square},
                         {1175, 0.08f, 0.4f, Wave::Square},
                         {1568, 0.4f, 0.4f, Wave::Sine, 0, 1.5f}}),
      // 9: a thud: noise burst over a falling low tone
      Synth("place_turret", {{0, 0.05f, 0.55f, Wave::Noise, 0, 3}, {160, 0.2f, 0.7f, Wave::Sine, -0.5f, 2}}),
      // 10: the wave horn: two low brassy calls and a long higher one
      Synth("incoming_wave", {{196, 0.22f, 0.45f, Wave::Saw, 0, 0.6f},
                              {196, 0.22f, 0.45f, Wave::Saw, 0, 0.6f},
                              {262, 0.7f, 0.5f, Wave::Saw, 0.02f, 0.8f}}),
  };
  return clips;
}

const std::vector<ClipRef>& OpenClips() {
  static const std::vector<ClipRef> clips = {Synth("menu_open", {{500, 0.12f, 0.35f, Wave::Triangle, 0.6f, 2}})};
  return clips;
}

const std::vector<ClipRef>& CloseClips() {
  static const std::vector<ClipRef> clips = {Synth("menu_close", {{900, 0.12f, 0.35f, Wave::Triangle, -0.4f, 2}})};
  return clips;
}

ClipRef LobbyMusic() {
  static const ClipRef clip =
      Music("lobby_music", {{220, 175, 262, 196}, {1, 1.25f, 1.5f, 2, 1.5f, 1.25f, 1.5f, 1.25f}, 0.3f, Wave::Sine, 0});
  return clip;
}

ClipRef BattleMusic(int card) {
  // Grasslands: bright and quick; snowlands: minor and slow bells; dunes: a
  // drummed minor mode with its half step. Each is made the first time its
  // biome is played: a battle needs one of the three.
  const int k = (card >= 0 && card < 3) ? card : 0;
  static ClipRef clips[3];
  if (!clips[k]) {
    switch (k) {
      case 0:
        clips[k] = Music("battle_music_grass",
                         {{147, 196, 165, 220}, {1, 1.25f, 1.5f, 2, 1.5f, 2, 2.5f, 2}, 0.18f, Wave::Square, 0.35f});
        break;
      case 1:
        clips[k] = Music("battle_music_snow",
                         {{165, 131, 147, 123}, {1, 1.2f, 1.5f, 2, 2.4f, 2, 1.5f, 1.2f}, 0.26f, Wave::Triangle, 0.2f});
        break;
      default:
        clips[k] =
            Music("battle_music_dunes",
                  {{147, 147, 131, 156}, {1, 1.0667f, 1.5f, 1.0667f, 1.2f, 1.5f, 1.0667f, 1}, 0.2f, Wave::Saw, 0.45f});
        break;
    }
  }
  return clips[k];
}

}  // namespace gh::content
