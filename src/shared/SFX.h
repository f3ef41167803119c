#pragma once
#include <vector>

#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/ui/widgets.h"

namespace gh {

// The scene's sound service: effect cues by number, paired open/close clips,
// music fades and the two volume sliders.
class SFX : public Behaviour {
 public:
  static inline Ref<SFX> instance;

  AudioSource* musicSource = nullptr;
  AudioSource* audioSource = nullptr;
  std::vector<ClipRef> openClips;
  std::vector<ClipRef> closeClips;
  std::vector<bool> openSound;
  std::vector<ClipRef> singleClips;
  Ref<ui::Slider> musicManager;  // weak: the scene may unload it first
  Ref<ui::Slider> sfxManager;

  void Awake() override;
  void Start() override;

  void PlaySingleSoundClip(int index);
  void PlaySoundClip(int index);
  void IncreaseMusicOverTime(float time, float value);
  void ReduceMusicOverTime(float time, float value);
  void ChangeMusicVolume();
  void ChangeSFXVolume();

  // Effects volume other sources copy; 0 when the service is missing.
  static float EffectsVolume();
  // Cue through the live service, if any.
  static void Cue(int index);

 private:
  bool MusicAlive() const;
  std::weak_ptr<Component> musicToken_;
};

}  // namespace gh
