// Starts the game once the navigation library is ready, shows what the page
// needs to say (loading, no WebGL2, turn the phone), and offers the calls the
// browser test reads the game through.
(function () {
  "use strict";
  var status = document.getElementById("status");
  var rotate = document.getElementById("rotate");
  var canvas = document.getElementById("canvas");
  var playAnyway = false;

  function say(text) {
    status.textContent = text;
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
  document.getElementById("fullscreen").addEventListener("click", function () {
    var el = document.documentElement;
    var request = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!request) return;
    Promise.resolve(request.call(el)).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("landscape");
    }).catch(function () {}).then(function () {
      playAnyway = true;
      checkOrientation();
    });
  });

  // ?seed=N: the same fields and draws on every load (the browser test uses it).
  var seed = /[?&]seed=([^&]*)/.exec(location.search);
  window.Module = {
    arguments: seed ? ["--seed", decodeURIComponent(seed[1])] : [],
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onNoContext: function (why) { say("Gridhold cannot start here: " + why + "."); },
    onRuntimeInitialized: function () {
      say("");
      checkOrientation();
    },
    onAbort: function (what) { say("Gridhold stopped: " + what); },
  };

  function read(ptr) { return JSON.parse(Module.UTF8ToString(ptr)); }
  window.gridhold = {
    state: function () { return read(Module._gh_state()); },
    widget: function (name) {
      return read(Module.ccall("gh_widget", "number", ["string"], [name]));
    },
    buildSpots: function () { return read(Module._gh_build_spots()); },
    field: function () { return read(Module._gh_field()); },
    ropeSpans: function () { return read(Module._gh_rope_spans()); },
    controlAt: function (x, y) { return read(Module._gh_control_at(x, y)); },
    groundPoint: function (x, z) { return read(Module._gh_ground_point(x, z)); },
    renderFps: function (seconds) { return Module._gh_render_fps(seconds || 1); },
    audioRunning: function () { return Module._gh_web_audio_running() === 1; },
    dataSync: function () { return Module.ghDataSync || null; },
  };

  GridholdNavigation.ready.then(function (nav) {
    Module.ghNav = nav;
    var script = document.createElement("script");
    script.src = "gridhold.js";
    document.body.appendChild(script);
  }, function (err) {
    say("Gridhold cannot start here: the navigation library failed to load (" + err + ").");
  });
})();
