/*
 * Turns the engine's play, stop and volume calls into Web Audio nodes that live on the page. The
 * C++ backend gives clips and sources integer keys, and the JavaScript tables under Module.ghAudio
 * are indexed by those keys. Samples are copied to the page on a clip's first play and become
 * audio buffers once a context exists, which the first touch, click or key creates. Whether a
 * source is playing is worked out in C++ from the clock, without asking the page.
 */
#include "platform/web/web_audio.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/audio.h"

namespace gh::web {
namespace {

// Page side: one AudioContext, one AudioBuffer per clip; per source its main
// clip (whose gain follows the source's volume) and its one-shots.
// JavaScript: the formatter leaves it as written.
// clang-format off
EM_JS(void, GhAudioSetup, (), {
  var a = Module.ghAudio = {ctx: null, buffers: {}, main: {}, shots: {}, pending: {}, hidden: false};
  var voice = function(clip, volume, loop) {
    var buf = a.buffers[clip];
    if (!a.ctx || !buf) return null;
    var src = a.ctx.createBufferSource();
    src.buffer = buf;
    src.loop = !!loop;
    var gain = a.ctx.createGain();
    gain.gain.value = volume;
    src.connect(gain);
    gain.connect(a.ctx.destination);
    var v = {src: src, gain: gain, loop: !!loop};
    // Fires at a natural end and after stop() alike. The flag is needed because a finished voice
    // stays in a.main until it is replaced or stopped.
    src.onended = function() { gain.disconnect(); v.ended = true; };
    src.start();
    return v;
  };
  a.startMain = function(key, clip, volume, loop) {
    // Ends the old main clip first, so that a source never has two; its one-shots play on.
    a.stopMain(key);
    var v = voice(clip, volume, loop);
    if (v) a.main[key] = v;
  };
  a.stopMain = function(key) {
    var v = a.main[key];
    delete a.main[key];
    if (v) try { v.src.stop(); } catch (e) {}
  };
  a.shot = function(key, clip, volume) {
    var v = voice(clip, volume, false);
    if (!v) return;
    var list = a.shots[key] || (a.shots[key] = []);
    list.push(v);
    // Each finished one-shot takes itself out of the list, which would otherwise grow with every
    // shot.
    v.src.addEventListener("ended", function() {
      var i = list.indexOf(v);
      if (i >= 0) list.splice(i, 1);
    });
  };
  // A hidden page is silent; the context resumes when it shows again.
  var follow = function() {
    if (!a.ctx) return;
    if (a.hidden) { if (a.ctx.state === "running") a.ctx.suspend(); }
    else if (a.ctx.state === "suspended") a.ctx.resume();
  };
  a.setHidden = function(hidden) { a.hidden = hidden; follow(); };
  var unlock = function() {
    if (!a.ctx) {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      a.ctx = new Ctx();
      // Clips go up before the pending sources start, because voice() returns null for a clip
      // without a buffer.
      for (var clip in a.raw) a.upload(clip);
      for (var key in a.pending) {
        var p = a.pending[key];
        a.startMain(key, p.clip, p.volume, p.loop);
      }
      a.pending = {};
    }
    // Runs on each later gesture too, so a context that is still suspended gets another try at
    // resuming.
    follow();
  };
  a.raw = {};
  a.upload = function(clip) {
    var r = a.raw[clip];
    var buf = a.ctx.createBuffer(1, r.samples.length, r.rate);
    buf.copyToChannel(r.samples, 0);
    a.buffers[clip] = buf;
  };
  // Sound may start only from a touch, click or key the person made.
  ["touchend", "mousedown", "keydown", "pointerup"].forEach(function(type) {
    window.addEventListener(type, unlock, {capture: true});
  });
  document.addEventListener("visibilitychange", function() { a.setHidden(document.visibilityState === "hidden"); });
  document.addEventListener("freeze", function() { a.setHidden(true); });
  window.addEventListener("pagehide", function() { a.setHidden(true); });
  window.addEventListener("pageshow", function() { a.setHidden(document.visibilityState === "hidden"); });
  // For the page's tests: what plays, at which gain.
  a.report = function() {
    var main = [];
    for (var key in a.main) {
      var v = a.main[key];
      if (!v.ended) main.push({loop: v.loop, gain: v.gain.gain.value});
    }
    for (var key in a.pending) main.push({loop: a.pending[key].loop, gain: a.pending[key].volume, pending: true});
    return {state: a.ctx ? a.ctx.state : "none", main: main};
  };
});

// Keeps a copy of the samples, so the page doesn't depend on the C++ buffer afterwards. The shift
// turns a byte address into a float index: address 4096 is element 1024. A key that is already
// known returns early.
EM_JS(void, GhAudioClip, (int clip, const float* samples, int count, int rate), {
  var a = Module.ghAudio;
  if (a.raw[clip]) return;
  a.raw[clip] = {samples: HEAPF32.slice(samples >> 2, (samples >> 2) + count), rate: rate};
  if (a.ctx) a.upload(clip);
});

EM_JS(void, GhAudioPlayMain, (int key, int clip, float volume, int loop), {
  var a = Module.ghAudio;
  // Before the first touch only what loops is worth starting later.
  if (!a.ctx) {
    if (loop) a.pending[key] = {clip: clip, volume: volume, loop: true};
    return;
  }
  a.startMain(key, clip, volume, loop);
});

EM_JS(void, GhAudioPlayShot, (int key, int clip, float volume), {
  Module.ghAudio.shot(key, clip, volume);
});

// A source still waiting for the first gesture has its stored volume changed, so it starts at the
// latest value.
EM_JS(void, GhAudioVolume, (int key, float volume), {
  var a = Module.ghAudio;
  if (a.pending[key]) a.pending[key].volume = volume;
  var v = a.main[key];
  if (v && a.ctx) v.gain.gain.setValueAtTime(volume, a.ctx.currentTime);
});

EM_JS(void, GhAudioStop, (int key), {
  var a = Module.ghAudio;
  delete a.pending[key];
  a.stopMain(key);
});

// Unlike GhAudioStop, this silences the one-shots as well. It walks a copy of the list because the
// ended handlers remove entries from the original.
EM_JS(void, GhAudioGone, (int key), {
  var a = Module.ghAudio;
  delete a.pending[key];
  a.stopMain(key);
  (a.shots[key] || []).slice().forEach(function(v) { try { v.src.stop(); } catch (e) {} });
  delete a.shots[key];
});

EM_JS(int, GhAudioRunning, (), {
  var a = Module.ghAudio;
  return a.ctx && a.ctx.state === "running" ? 1 : 0;
});
// clang-format on

class WebAudioBackend : public AudioBackend {
 public:
  void Play(AudioSource* source, const ClipRef& clip, float volume, bool oneShot) override {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return;
    int clipKey = KeyOf(clips_, clip.get());
    // Must come before either play call, which finds the clip's samples by this key.
    GhAudioClip(clipKey, clip->samples.data(), static_cast<int>(clip->samples.size()), clip->sampleRate);
    int key = KeyOf(sources_, source);
    if (oneShot) {
      GhAudioPlayShot(key, clipKey, volume);
      return;
    }
    // A source plays one clip of its own at a time.
    bool loop = source->loop;
    Main& m = playing_[source];
    m.loop = loop;
    // The expected end in milliseconds: a clip of 2.5 seconds started at 10000 ends at 12500.
    m.until = emscripten_get_now() + clip->length() * 1000.0;
    m.volume = volume;
    GhAudioPlayMain(key, clipKey, volume, loop ? 1 : 0);
  }
  void Stop(AudioSource* source) override {
    auto it = sources_.find(source);
    if (it != sources_.end()) GhAudioStop(it->second);
    playing_.erase(source);
  }
  // One-shots don't count, as they never enter playing_. A looping clip counts until Stop,
  // SourceGone or another main Play.
  bool IsPlaying(const AudioSource* source) const override {
    auto it = playing_.find(source);
    if (it == playing_.end()) return false;
    return it->second.loop || emscripten_get_now() < it->second.until;
  }
  void SourceGone(AudioSource* source) override {
    auto it = sources_.find(source);
    if (it != sources_.end()) GhAudioGone(it->second);
    playing_.erase(source);
    // Forgetting the address gives a later source at the same place a fresh key.
    sources_.erase(source);
  }
  // Fades, sliders and mutes change a source's volume while its clip plays.
  void Update() override {
    // Reads through the stored pointers, so SourceGone has to be called before a source is
    // destroyed.
    for (auto& [source, m] : playing_) {
      if (m.volume == source->volume) continue;
      m.volume = source->volume;
      auto it = sources_.find(source);
      // Only the value sent is clamped: 1.4 goes out as 1, while m.volume keeps 1.4 so the next
      // comparison finds no change.
      if (it != sources_.end()) GhAudioVolume(it->second, std::fmax(0.0f, std::fmin(1.0f, m.volume)));
    }
  }

 private:
  struct Main {
    bool loop = false;
    double until = 0;
    float volume = 1;
  };
  template <class Map, class K>
  int KeyOf(Map& map, K k) {
    auto it = map.find(k);
    if (it != map.end()) return it->second;
    // Clips and sources draw from one counter that only rises, so no key is given out twice.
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
  // Comes first because the backend's calls all use the Module.ghAudio object made here.
  GhAudioSetup();
  SetAudioBackend(std::make_unique<WebAudioBackend>());
}

}  // namespace gh::web

// For the page's tests: whether sound runs (it does after the first touch).
extern "C" EMSCRIPTEN_KEEPALIVE int gh_web_audio_running() { return gh::web::GhAudioRunning(); }
