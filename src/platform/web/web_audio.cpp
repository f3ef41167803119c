#include "platform/web/web_audio.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <unordered_map>

#include "platform/audio.h"

namespace gh::web {
namespace {

// Page side: one AudioContext, one AudioBuffer per clip, the voices of each source.
EM_JS(void, GhAudioSetup, (), {
  var a = Module.ghAudio = {ctx: null, buffers: {}, voices: {}, pending: {}};
  a.start = function(key, clip, volume, loop) {
    var buf = a.buffers[clip];
    if (!a.ctx || !buf) return;
    var src = a.ctx.createBufferSource();
    src.buffer = buf;
    src.loop = !!loop;
    var gain = a.ctx.createGain();
    gain.gain.value = volume;
    src.connect(gain);
    gain.connect(a.ctx.destination);
    var list = a.voices[key] || (a.voices[key] = []);
    var voice = {src: src, gain: gain};
    list.push(voice);
    src.onended = function() {
      var i = list.indexOf(voice);
      if (i >= 0) list.splice(i, 1);
      gain.disconnect();
    };
    src.start();
  };
  var unlock = function() {
    if (!a.ctx) {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      a.ctx = new Ctx();
      for (var clip in a.raw) a.upload(clip);
      for (var key in a.pending) {
        var p = a.pending[key];
        a.start(key, p.clip, p.volume, true);
      }
      a.pending = {};
    }
    if (a.ctx.state === "suspended") a.ctx.resume();
  };
  a.raw = {};
  a.upload = function(clip) {
    var r = a.raw[clip];
    var buf = a.ctx.createBuffer(1, r.samples.length, r.rate);
    buf.copyToChannel(r.samples, 0);
    a.buffers[clip] = buf;
  };
  ["touchend", "mousedown", "keydown", "pointerup"].forEach(function(type) {
    window.addEventListener(type, unlock, {capture: true});
  });
});

EM_JS(void, GhAudioClip, (int clip, const float* samples, int count, int rate), {
  var a = Module.ghAudio;
  if (a.raw[clip]) return;
  a.raw[clip] = {samples: HEAPF32.slice(samples >> 2, (samples >> 2) + count), rate: rate};
  if (a.ctx) a.upload(clip);
});

EM_JS(void, GhAudioPlay, (int key, int clip, float volume, int loop), {
  var a = Module.ghAudio;
  if (!a.ctx) {
    if (loop) a.pending[key] = {clip: clip, volume: volume};
    return;
  }
  a.start(key, clip, volume, loop);
});

EM_JS(void, GhAudioStop, (int key), {
  var a = Module.ghAudio;
  delete a.pending[key];
  var list = a.voices[key];
  if (!list) return;
  list.slice().forEach(function(v) { try { v.src.stop(); } catch (e) {} });
  delete a.voices[key];
});

EM_JS(int, GhAudioRunning, (), {
  var a = Module.ghAudio;
  return a.ctx && a.ctx.state === "running" ? 1 : 0;
});

class WebAudioBackend : public AudioBackend {
 public:
  void Play(AudioSource* source, const ClipRef& clip, float volume, bool oneShot) override {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return;
    int clipKey = KeyOf(clips_, clip.get());
    GhAudioClip(clipKey, clip->samples.data(), static_cast<int>(clip->samples.size()), clip->sampleRate);
    int key = KeyOf(sources_, source);
    bool loop = !oneShot && source->loop;
    if (!oneShot) {
      GhAudioStop(key);  // a source plays one clip of its own at a time
      Main& m = playing_[source];
      m.loop = loop;
      m.until = emscripten_get_now() + clip->length() * 1000.0;
    }
    GhAudioPlay(key, clipKey, volume, loop ? 1 : 0);
  }
  void Stop(AudioSource* source) override {
    auto it = sources_.find(source);
    if (it != sources_.end()) GhAudioStop(it->second);
    playing_.erase(source);
  }
  bool IsPlaying(const AudioSource* source) const override {
    auto it = playing_.find(source);
    if (it == playing_.end()) return false;
    return it->second.loop || emscripten_get_now() < it->second.until;
  }
  void SourceGone(AudioSource* source) override {
    Stop(source);
    sources_.erase(source);
  }

 private:
  struct Main {
    bool loop = false;
    double until = 0;
  };
  template <class Map, class K>
  int KeyOf(Map& map, K k) {
    auto it = map.find(k);
    if (it != map.end()) return it->second;
    int key = next_++;
    map.emplace(k, key);
    return key;
  }
  std::unordered_map<const void*, int> clips_;
  std::unordered_map<const AudioSource*, int> sources_;
  std::unordered_map<const AudioSource*, Main> playing_;
  int next_ = 1;
};

}  // namespace

void InstallAudio() {
  GhAudioSetup();
  SetAudioBackend(std::make_unique<WebAudioBackend>());
}

}  // namespace gh::web

// For the page's tests: whether sound runs (it does after the first touch).
extern "C" EMSCRIPTEN_KEEPALIVE int gh_web_audio_running() { return gh::web::GhAudioRunning(); }
