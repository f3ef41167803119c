/*
 * Passes play, stop and state calls from sources to the one installed backend, and logs a play
 * before handing it over, so the log fills even with no backend set. Enabling a source with
 * playOnAwake starts its clip, disabling it stops the clip, and detaching it tells the backend to
 * forget the source.
 */
#include "platform/audio.h"

#include "platform/time.h"

namespace gh {
namespace {
std::unique_ptr<AudioBackend> g_backend;
std::vector<AudioPlay> g_plays;

void Record(const ClipRef& c, float volume, bool oneShot) {
  // Once 100000 plays are held, later ones are dropped, which bounds the memory of a long run.
  if (g_plays.size() < 100000) g_plays.push_back({c ? c->name : "", Time::time, volume, oneShot});
}
}  // namespace

void SetAudioBackend(std::unique_ptr<AudioBackend> backend) { g_backend = std::move(backend); }
AudioBackend* CurrentAudioBackend() { return g_backend.get(); }
void UpdateAudio() {
  if (g_backend) g_backend->Update();
}
const std::vector<AudioPlay>& RecordedPlays() { return g_plays; }
void ClearRecordedPlays() { g_plays.clear(); }

void AudioSource::Play() {
  if (!clip) return;
  Record(clip, volume, false);
  if (g_backend) g_backend->Play(this, clip, volume, false);
}

void AudioSource::Stop() {
  if (g_backend) g_backend->Stop(this);
}

void AudioSource::PlayOneShot(const ClipRef& c, float volumeScale) {
  if (!c) return;
  Record(c, volume * volumeScale, true);
  if (g_backend) g_backend->Play(this, c, volume * volumeScale, true);
}

bool AudioSource::isPlaying() const { return g_backend && g_backend->IsPlaying(this); }

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDetached() {
  Behaviour::OnDetached();
  if (g_backend) g_backend->SourceGone(this);
}

}  // namespace gh
