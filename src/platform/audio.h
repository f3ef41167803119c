#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"

namespace gh {

// A clip of mono samples, synthesised at start-up.
struct AudioClip {
  std::string name;
  int sampleRate = 22050;
  std::vector<float> samples;
  float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0; }
};
using ClipRef = std::shared_ptr<const AudioClip>;

// Plays its clip (looping or not) and one-shots. With playOnAwake it starts
// when its object comes alive; a disabled source stops its clip.
class AudioSource : public Behaviour {
 public:
  ClipRef clip;
  float volume = 1;  // 0..1; a playing clip follows changes from the next frame
  bool loop = false;
  bool playOnAwake = false;
  void Play();
  void Stop();
  void PlayOneShot(const ClipRef& c, float volumeScale = 1);
  bool isPlaying() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDetached() override;
};

// What plays sources: silent by default (and in headless runs); the window host
// installs its sound device's mixer. Every play is recorded for tests and tools.
// Backends see only clips, sources and volumes, so each host can bring its own.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Play(AudioSource* source, const ClipRef& clip, float volume, bool oneShot) = 0;
  virtual void Stop(AudioSource* source) = 0;
  virtual bool IsPlaying(const AudioSource* source) const = 0;
  virtual void SourceGone(AudioSource* source) = 0;
  // Once a frame: clips started with Play take their source's current volume.
  virtual void Update() {}
};

struct AudioPlay {
  std::string clip;
  double time;  // game time
  float volume;
  bool oneShot;
};

void SetAudioBackend(std::unique_ptr<AudioBackend> backend);  // null: silent
AudioBackend* CurrentAudioBackend();
void UpdateAudio();  // hosts call it after each frame's step
const std::vector<AudioPlay>& RecordedPlays();
void ClearRecordedPlays();

}  // namespace gh
