/*
 * Plays one-shot effects and fades the music, turning settings and slider values of 0 to 100 into
 * source volumes of 0 to 1. Start takes the weak token that later music writes check, so fades
 * change no volume before it has run. The static calls go through the live instance and give
 * silence or 0 without one.
 */
#include "shared/SFX.h"

#include "shared/Timeline.h"
#include "data/PlayerSettings.h"
#include "platform/engine.h"
#include "platform/mathf.h"
#include "platform/tween.h"

namespace gh {

void SFX::Awake() { instance = this; }

void SFX::Start() {
  if (musicSource) {
    musicToken_ = musicSource->WeakAs<Component>();
    musicSource->volume = mathf::Clamp01(PlayerSettings::music / 100.0f);
  }
  if (audioSource) audioSource->volume = mathf::Clamp01(PlayerSettings::sfx / 100.0f);
  IncreaseMusicOverTime(1, 0);
}

// The raw pointer stays non-null after its source is destroyed; the expired token is what tells.
bool SFX::MusicAlive() const { return musicSource && !musicToken_.expired(); }

void SFX::PlaySingleSoundClip(int index) {
  Timeline::Report(TimelineEvent("cue", index));
  if (index < 0 || index >= static_cast<int>(singleClips.size()) || !audioSource) return;
  audioSource->PlayOneShot(singleClips[index]);
}

// Alternates per index: with openSound[2] false it plays openClips[2] and sets the flag, so the
// next call plays closeClips[2]. The flag flips even when that side has no clip there.
void SFX::PlaySoundClip(int index) {
  if (index < 0 || index >= static_cast<int>(openSound.size()) || !audioSource) return;
  const auto& clips = openSound[index] ? closeClips : openClips;
  if (index < static_cast<int>(clips.size())) audioSource->PlayOneShot(clips[index]);
  openSound[index] = !openSound[index];
}

void SFX::IncreaseMusicOverTime(float time, float value) {
  // The fade starts from its low point at once: a scene still loading runs no
  // game time, and the tween alone would leave the music loud until it does.
  if (MusicAlive()) musicSource->volume = value;
  Engine::Get().tweens().Value(gameObject, value, PlayerSettings::music / 100.0f, time).setOnUpdate([this](float v) {
    if (MusicAlive()) musicSource->volume = v;
  });
}

void SFX::ReduceMusicOverTime(float time, float value) {
  if (!MusicAlive()) return;
  float slider = musicManager ? musicManager->value() : PlayerSettings::music;
  // Only fades downward: for value 0.2 a slider at 50 passes, while one at 20 or below leaves the
  // volume alone.
  if (!(slider > value * 100)) return;
  Engine::Get().tweens().Value(gameObject, musicSource->volume, value, time).setOnUpdate([this](float v) {
    if (MusicAlive()) musicSource->volume = v;
  });
}

void SFX::ChangeMusicVolume() {
  if (MusicAlive() && musicManager) musicSource->volume = mathf::Clamp01(musicManager->value() / 100.0f);
}

void SFX::ChangeSFXVolume() {
  if (audioSource && sfxManager) audioSource->volume = mathf::Clamp01(sfxManager->value() / 100.0f);
}

float SFX::EffectsVolume() {
  SFX* s = instance.get();
  return (s && s->audioSource) ? s->audioSource->volume : 0.0f;
}

void SFX::Cue(int index) {
  if (SFX* s = instance.get()) s->PlaySingleSoundClip(index);
}

}  // namespace gh
