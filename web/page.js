// Loads the game with a progress bar, starts it once the navigation library
// is ready, shows what the page needs to say (no WebGL2, turn the phone), and
// offers the calls the browser test reads the game through.
(function () {
  "use strict";
  var status = document.getElementById("status");
  var statusText = document.getElementById("status-text");
  var bar = document.getElementById("bar");
  var barFill = document.getElementById("bar-fill");
  var rotate = document.getElementById("rotate");
  var rotateWhy = document.getElementById("rotate-why");
  var canvas = document.getElementById("canvas");
  var playAnyway = false;
  // The build's names for its files (they carry their content's hash) and sizes.
  var assets = window.GH_ASSETS || {};
  function fileOf(name) { return assets[name] ? assets[name].file : name; }

  function say(text, showBar) {
    statusText.textContent = text;
    bar.hidden = !showBar;
    status.hidden = !text;
  }

  // The game is laid out for a landscape screen; a phone held upright gets a hint.
  function checkOrientation() {
    var portrait = window.innerHeight > window.innerWidth;
    rotate.hidden = !portrait || playAnyway || !status.hidden;
  }
  window.addEventListener("resize", checkOrientation);
  document.getElementById("anyway").addEventListener("click", function () {
    playAnyway = true;
    checkOrientation();
  });
  // Full screen, then turned sideways. Where the browser refuses either, the
  // panel says so and stays, rather than leaving the small upright layout.
  document.getElementById("fullscreen").addEventListener("click", function () {
    var el = document.documentElement;
    var request = el.requestFullscreen || el.webkitRequestFullscreen;
    var refused = function (why) {
      console.log("No landscape lock: " + why);
      rotateWhy.textContent = "This browser will not turn the game sideways by itself. Turn your phone, or play like this.";
      rotateWhy.hidden = false;
      checkOrientation();
    };
    if (!request) return refused("no full screen here");
    Promise.resolve(request.call(el)).then(function () {
      if (!screen.orientation || !screen.orientation.lock) throw new Error("no orientation lock here");
      return screen.orientation.lock("landscape");
    }).then(function () {
      rotateWhy.hidden = true;
      playAnyway = true;
      checkOrientation();
    }, function (err) {
      refused(err && err.message ? err.message : String(err));
    });
  });

  // ---- loading, with the bar counting the bytes of the large files
  var total = 0, got = {};
  ["navigation.wasm", "gridhold.wasm", "gridhold.data", "gridhold.js"].forEach(function (n) {
    total += assets[n] ? assets[n].size : 0;
  });
  function progress(name, bytes) {
    got[name] = bytes;
    var sum = 0;
    for (var k in got) sum += got[k];
    var pct = total > 0 ? Math.min(100, Math.floor(100 * sum / total)) : 0;
    barFill.style.width = pct + "%";
    status.setAttribute("aria-valuenow", String(pct));
    statusText.textContent = "Loading Gridhold… " + pct + " %";
  }
  function load(name) {
    return fetch(fileOf(name)).then(function (res) {
      if (!res.ok) throw new Error(name + " answered " + res.status);
      if (!res.body || !res.body.getReader) {
        return res.arrayBuffer().then(function (b) { progress(name, b.byteLength); return b; });
      }
      var reader = res.body.getReader(), parts = [], n = 0;
      var pump = function () {
        return reader.read().then(function (r) {
          if (r.done) {
            var out = new Uint8Array(n), at = 0;
            parts.forEach(function (p) { out.set(p, at); at += p.length; });
            return out.buffer;
          }
          parts.push(r.value);
          n += r.value.length;
          progress(name, n);
          return pump();
        });
      };
      return pump();
    });
  }
  function failed(what) {
    return function (err) { say("Gridhold cannot start here: " + what + " (" + (err && err.message || err) + ").", false); };
  }

  // ?seed=N: the same fields and draws on every load (the browser test uses it).
  var seed = /[?&]seed=([^&]*)/.exec(location.search);
  window.Module = {
    arguments: seed ? ["--seed", decodeURIComponent(seed[1])] : [],
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    locateFile: function (name) { return fileOf(name); },
    onNoContext: function (why) { say("Gridhold cannot start here: " + why + ".", false); },
    onRuntimeInitialized: function () {
      say("", false);
      checkOrientation();
    },
    onAbort: function (what) { say("Gridhold stopped: " + what, false); },
  };
  say("Loading Gridhold…", true);
  progress("none", 0);

  var game = Promise.all([load("gridhold.wasm"), load("gridhold.data")]);
  load("navigation.wasm").then(function (wasm) {
    return GridholdNavigation.start(wasm);
  }, failed("the navigation library did not load")).then(function (nav) {
    if (!nav) return;
    Module.ghNav = nav;
    return game.then(function (files) {
      Module.wasmBinary = new Uint8Array(files[0]);
      var data = files[1];
      Module.getPreloadedPackage = function () { return data; };
      var script = document.createElement("script");
      script.src = fileOf("gridhold.js");
      script.onload = function () {
        progress("gridhold.js", assets["gridhold.js"] ? assets["gridhold.js"].size : 0);
        if (!status.hidden) statusText.textContent = "Starting Gridhold…";
      };
      script.onerror = function () { failed("the game did not load")("gridhold.js"); };
      document.body.appendChild(script);
    }, failed("the game did not load"));
  }, failed("the navigation library failed to start"));

  // Installed or not, a second start needs no network (the service worker
  // keeps this build's files). Plain http from another machine has none.
  if ("serviceWorker" in navigator && window.isSecureContext) {
    window.addEventListener("load", function () {
      navigator.serviceWorker.register("sw.js").catch(function (err) {
        console.log("No offline copy: " + err);
      });
    });
  }

  function read(ptr) { return JSON.parse(Module.UTF8ToString(ptr)); }
  // The game speaks of points on its canvas; tests tap points of the page,
  // and the canvas may sit inside the safe area.
  function origin() { var r = canvas.getBoundingClientRect(); return { x: r.left, y: r.top }; }
  function onPage(p) {
    if (!p || typeof p.x !== "number") return p;
    var o = origin();
    p.x += o.x;
    p.y += o.y;
    return p;
  }
  window.gridhold = {
    state: function () { return read(Module._gh_state()); },
    widget: function (name) {
      return onPage(read(Module.ccall("gh_widget", "number", ["string"], [name])));
    },
    buildSpots: function () { return read(Module._gh_build_spots()).map(onPage); },
    field: function () { return read(Module._gh_field()); },
    ropeSpans: function () { return read(Module._gh_rope_spans()).map(function (s) { return s.map(onPage); }); },
    controlAt: function (x, y) { var o = origin(); return read(Module._gh_control_at(x - o.x, y - o.y)); },
    groundPoint: function (x, z) { return onPage(read(Module._gh_ground_point(x, z))); },
    renderFps: function (seconds) { return Module._gh_render_fps(seconds || 1); },
    stepFrames: function (frames) { return Module._gh_step_frames(frames || 60); },
    audioRunning: function () { return Module._gh_web_audio_running() === 1; },
    audio: function () { return Module.ghAudio && Module.ghAudio.report ? Module.ghAudio.report() : null; },
    dataSync: function () { return Module.ghDataSync || null; },
  };
})();
