#!/usr/bin/env node
// The browser build played as a person would, with touches only, in headless
// chromium in a phone's landscape viewport: first start, a battle of 1-1 with a
// turret placed by tapping, a pinch and a drag, the end screen back to the
// lobby, the profile surviving a reload, and no error in the console.
//
//   node web/test/browser-test.mjs [--dir build-web] [--shots DIR] [--chromium PATH] [--seed N] [--native build/gridhold]
//                                  [--bench build-web-cmake/bench]
//
// Chromium is found on PATH (chromium, chromium-browser) unless --chromium or
// $CHROMIUM says where. Prints one JSON line of figures (render_fps ...) at the end.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { serve } from "../../scripts/serve-web.mjs";
import { decodePng, regionStats } from "./png.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const opt = (name, def) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : def;
};
const dir = path.resolve(opt("--dir", path.join(here, "../../build-web")));
const shots = opt("--shots", fs.mkdtempSync(path.join(os.tmpdir(), "gridhold-web-")));
fs.mkdirSync(shots, { recursive: true });

function findChromium() {
  const given = opt("--chromium", process.env.CHROMIUM);
  if (given) return given;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  return null;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) ++failures;
  return ok;
}

const chromium = findChromium();
if (!chromium) {
  console.error("browser-test: no chromium on PATH (scripts/bootstrap web installs it)");
  process.exit(2);
}
if (!fs.existsSync(path.join(dir, "index.html"))) {
  console.error(`browser-test: ${dir}/index.html is missing: run make web first`);
  process.exit(2);
}

// The page's battle step beside the desktop build's on the first battle of the
// same seed (1-1, a new player's one turret, played to its end by `gridhold
// bench --only first-battle`): the engine's steps added up over frames with
// monsters on the field (a page's clock is too coarse to time one frame), per
// frame and per game second. A page drawing few frames a second steps more
// game time a frame, so the ratio is taken per game second, and per frame
// beside it. The page's battle is the one this test plays by touch after its
// own lobby: the two fields and players are alike, not the same. The same
// work on both sides is the bench's own battle compiled to wasm (--bench, a
// page of its own built beside the game's, src/app/web/WebBench.cpp): the
// same seed, player, frames and 1/60 s steps, nothing drawn.
const native = opt("--native", path.join(here, "../../build/gridhold"));
const benchDir = path.resolve(opt("--bench", path.join(here, "../../build-web-cmake/bench")));
// Each round is the bench's median of five battles on one side. The two sides
// take turns (wasm then desktop, desktop then wasm, ...) so that both meet the
// machine's load of the same moment, and each round's ratio is of two runs
// seconds apart. One untimed wasm round first: the browser compiles a page's
// hot code again once it has run a while, as a page in play would have done.
// The bench's page is cross-origin isolated, so that its clock reads to a few
// microseconds (0.1 ms otherwise, coarser than a step).
const benchRounds = Math.max(1, Number(opt("--bench-rounds", "7")) || 7);
async function stepBenches() {
  const out = { wasm: [], native: [], ratios: [], wholeRatios: [], crowdRatios: [] };
  const haveWasm = fs.existsSync(path.join(benchDir, "bench.js"));
  if (!haveWasm) console.log(`     no wasm bench at ${benchDir}: the page's step stands beside the desktop's alone`);
  let haveNative = fs.existsSync(native);
  if (!haveNative) console.log(`     no desktop build at ${native}: the page's step stands alone`);
  const nativeRound = () => {
    try {
      return JSON.parse(execFileSync(native, ["bench", "--only", "first-battle", "--seed", opt("--seed", "1"), "--json"],
                                     { encoding: "utf8", timeout: 120000 }));
    } catch (e) {
      check(false, `the desktop build's first battle ran (${e.message.split("\n")[0]})`);
      haveNative = false;
      return null;
    }
  };
  let page = null;
  const wasmRound = async () => {
    const r = await page.evaluate(() => window.benchRound());
    if (r.error) {
      check(false, `the first battle ran in wasm (${r.error})`);
      page = null;
      return null;
    }
    return r.figures;
  };
  let benchServer = null;
  let b = null;
  try {
    if (haveWasm) {
      benchServer = await serve(benchDir, "127.0.0.1", 0,
                                { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" });
      b = await launch();
      page = await b.newPage();
      if (process.env.GH_TEST_CONSOLE) page.on("console", (m) => console.log(`     bench console ${m.type()}: ${m.text()}`));
      await page.goto(`http://127.0.0.1:${benchServer.address().port}/?seed=${opt("--seed", "1")}`);
      await page.waitForFunction(() => window.benchReady, { timeout: 120000 });
      const ready = await page.evaluate(() => window.benchReady);
      if (!check(!ready.error, `the wasm bench started (${ready.error || "ready"})`)) page = null;
      else check(await page.evaluate(() => self.crossOriginIsolated), "the wasm bench's page is cross-origin isolated (a fine clock)");
      if (page) await wasmRound();
    }
    for (let r = 0; r < benchRounds && (page || haveNative); ++r) {
      let w = null;
      let n = null;
      for (const side of r % 2 ? ["native", "wasm"] : ["wasm", "native"]) {
        if (side === "wasm" && page) w = await wasmRound();
        if (side === "native" && haveNative) n = nativeRound();
      }
      if (w) out.wasm.push(w);
      if (n) out.native.push(n);
      if (w && n && n.first_battle_step_steady_ms > 0) out.ratios.push(w.first_battle_step_steady_ms / n.first_battle_step_steady_ms);
      if (w && n && n.first_battle_step_ms > 0) out.wholeRatios.push(w.first_battle_step_ms / n.first_battle_step_ms);
      if (w && n && n.first_battle_crowd_ms > 0) out.crowdRatios.push(w.first_battle_crowd_ms / n.first_battle_crowd_ms);
    }
  } catch (e) {
    check(false, `the first battle ran in wasm (${e.message.split("\n")[0]})`);
  } finally {
    if (b) await b.close();
    if (benchServer) benchServer.close();
  }
  return out;
}
const median = (values) => {
  const v = [...values].sort((x, y) => x - y);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
// Each figure's median over the rounds.
function medianFigures(rounds) {
  if (!rounds.length) return null;
  const m = {};
  for (const key of Object.keys(rounds[0])) m[key] = median(rounds.map((r) => r[key]));
  return m;
}
// The bench's figures: the desktop's and the wasm's medians over the rounds.
function benchFigures(bench, wasm) {
  if (!bench) return;
  figures.native_battle_step_ms = bench.first_battle_step_ms;
  figures.native_battle_step_ms_per_game_s = bench.first_battle_step_ms_per_game_s;
  figures.native_battle_crowd_ms = bench.first_battle_crowd_ms;
  figures.native_battle_crowd_ms_per_game_s = bench.first_battle_crowd_ms_per_game_s;
  figures.native_battle_step_steady_ms = bench.first_battle_step_steady_ms;
  figures.native_battle_frames = bench.first_battle_frames;
  if (!wasm) return;
  figures.wasm_battle_step_ms = wasm.first_battle_step_ms;
  figures.wasm_battle_step_steady_ms = wasm.first_battle_step_steady_ms;
  figures.wasm_battle_crowd_ms = wasm.first_battle_crowd_ms;
  figures.wasm_battle_frames = wasm.first_battle_frames;
  // The same work only while the monsters walk alike on both sides.
  check(wasm.first_battle_frames === bench.first_battle_frames,
        `the wasm bench plays the desktop's battle (${wasm.first_battle_frames} and ${bench.first_battle_frames} frames with monsters)`);
  // The median of the rounds' own ratios of the steady steps, and their
  // spread; and the same of the whole runs' medians, which a busy machine moves more.
  if (steps.wholeRatios.length) figures.wasm_over_native_step_whole = median(steps.wholeRatios);
  if (steps.ratios.length) {
    figures.wasm_over_native_step = median(steps.ratios);
    figures.wasm_over_native_step_min = Math.min(...steps.ratios);
    figures.wasm_over_native_step_max = Math.max(...steps.ratios);
  }
  if (steps.crowdRatios.length) figures.wasm_over_native_crowd = median(steps.crowdRatios);
  figures.wasm_native_rounds = steps.ratios.length;
}
// The page's own battle beside the desktop's bench.
function battleStepFigures(stepped, bench) {
  if (!check(stepped.frames >= 60 && stepped.gameSeconds > 0,
             `the page's battle steps timed (${stepped.frames} frames, ${stepped.gameSeconds.toFixed(1)} game s with monsters)`))
    return;
  figures.page_battle_step_ms = stepped.ms / stepped.frames;
  figures.page_battle_step_ms_per_game_s = stepped.ms / stepped.gameSeconds;
  figures.page_battle_step_frames = stepped.frames;
  if (!bench) return;
  if (bench.first_battle_step_ms_per_game_s > 0)
    figures.page_over_native_step = figures.page_battle_step_ms_per_game_s / bench.first_battle_step_ms_per_game_s;
  if (bench.first_battle_step_ms > 0) {
    figures.page_over_native_frame_step = figures.page_battle_step_ms / bench.first_battle_step_ms;
    if (figures.page_hot_step_ms > 0) figures.page_hot_over_native_step = figures.page_hot_step_ms / bench.first_battle_step_ms;
  }
}

const server = await serve(dir, "127.0.0.1", 0);
// Seeded: the same field on every run, so the one turret stands where it wins.
const origin = `http://127.0.0.1:${server.address().port}`;
const url = `${origin}/?seed=${opt("--seed", "1")}`;
const flags = [
  "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--no-first-run", "--disable-quic", "--disable-background-timer-throttling",
  "--disable-renderer-backgrounding",
];
if (process.env.GH_TEST_CHROMIUM_FLAGS) flags.push(...process.env.GH_TEST_CHROMIUM_FLAGS.split(" "));
// Chromium refuses to start as root with its sandbox on.
if (process.getuid?.() === 0) flags.push("--no-sandbox");
const profileDirs = [];
function launch(userDataDir) {
  if (!userDataDir) {
    userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "gridhold-chromium-"));
    profileDirs.push(userDataDir);
  }
  return puppeteer.launch({ executablePath: chromium, headless: true, args: flags, userDataDir });
}
// First, on a machine the game's page does not share yet.
const steps = await stepBenches();
const wasmSteps = medianFigures(steps.wasm);
const nativeSteps = medianFigures(steps.native);
const figures = {};
benchFigures(nativeSteps, wasmSteps);
if (process.env.GH_TEST_STOP === "bench") {
  console.log(JSON.stringify(figures));
  server.close();
  process.exit(failures ? 1 : 0);
}
const browser = await launch();
const consoleErrors = [];
const viewport = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// Drawing pixels per CSS pixel: the device's, capped by the page.
const drawRatio = Math.min(viewport.deviceScaleFactor, 2);

// A phone's page: the calls the game offers tests, and touches as a finger makes them.
async function phonePage(context, options = {}) {
  const page = await context.newPage();
  const expected = options.expectedWarnings || [];
  page.on("console", (m) => {
    // WebGL reports its errors as warnings: a call it refused drew nothing.
    const text = m.text();
    if ((m.type() === "error" || /WebGL|GL_[A-Z_]+/.test(text)) && !expected.some((re) => re.test(text)))
      consoleErrors.push(text);
    if (process.env.GH_TEST_CONSOLE) console.log(`     console ${m.type()}: ${text}`);
  });
  page.on("pageerror", (e) => consoleErrors.push(String(e)));
  await page.setViewport(viewport);
  const d = { page, cdp: await page.createCDPSession() };
  d.state = () => d.page.evaluate(() => gridhold.state());
  d.widget = (name) => d.page.evaluate((n) => gridhold.widget(n), name);
  d.audio = async () => (await d.page.evaluate(() => gridhold.audio())) || { state: "unknown", main: [] };
  d.waitFor = async (what, test, seconds) => {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      let s = null;
      try {
        s = await d.state();
      } catch {}
      if (s && s.ready && test(s)) return s;
      if (Date.now() > end) {
        check(false, `${what} (within ${seconds} s; last state ${JSON.stringify(s)})`);
        throw new Error("gave up");
      }
      await sleep(250);
    }
  };
  // Touches go through the DevTools protocol as a touch screen sends them.
  d.touch = (type, points) =>
    d.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map(([x, y], i) => ({ x, y, id: i + 1 })) });
  // Waits for the page to show `n` more frames, so each touch phase lands in a frame of its own.
  d.frames = async (n) => {
    const start = (await d.state()).frames;
    const end = Date.now() + 10000;
    while ((await d.state()).frames < start + n && Date.now() < end) await sleep(30);
  };
  d.tap = async (x, y) => {
    await d.touch("touchStart", [[x, y]]);
    await d.frames(2);
    await d.touch("touchEnd", []);
    await d.frames(2);
  };
  let steps = 0;
  d.tapWidget = async (name) => {
    const w = await d.widget(name);
    if (!check(w !== null, `${name} is on screen`)) throw new Error("gave up");
    // A person taps where the control shows; where its centre is covered, elsewhere on it.
    const spot = await d.page.evaluate((n, w) => {
      for (let fy = 0.5, i = 0; i < 5; ++i) {
        for (const fx of [0.5, 0.3, 0.7, 0.15, 0.85]) {
          const x = w.x + (fx - 0.5) * w.width, y = w.y + (fy - 0.5) * w.height;
          if (gridhold.controlAt(x, y) === n) return { x, y };
        }
        fy = [0.5, 0.3, 0.7, 0.15, 0.85][i + 1];
      }
      return null;
    }, name, w);
    if (!check(spot !== null, `a touch on ${name} reaches it`)) throw new Error("gave up");
    if (spot.x !== w.x || spot.y !== w.y)
      console.log(`     ${name}'s centre is covered by ${await d.page.evaluate((x, y) => gridhold.controlAt(x, y), w.x, w.y)}`);
    await d.tap(spot.x, spot.y);
    if (process.env.GH_TEST_STEPS) await d.shot(`step-${++steps}-${name}`);
  };
  d.gesture = async (from, to, steps = 10) => {
    const at = (t) => from.map(([x, y], i) => [x + (to[i][0] - x) * t, y + (to[i][1] - y) * t]);
    await d.touch("touchStart", at(0));
    await d.frames(1);
    for (let i = 1; i <= steps; ++i) {
      await d.touch("touchMove", at(i / steps));
      await d.frames(1);
    }
    await d.frames(1);
    await d.touch("touchEnd", []);
    await d.frames(2);
  };
  d.shot = async (name) => {
    const file = path.join(shots, name + ".png");
    await d.page.screenshot({ path: file });
    return decodePng(fs.readFileSync(file));
  };
  // Another tab to the front, as a phone's app switcher does; `whileHidden` runs then.
  d.hide = async (whileHidden) => {
    const other = await d.page.browserContext().newPage();
    await other.bringToFront();
    await sleep(500);
    check(await d.page.evaluate(() => document.visibilityState === "hidden"), "the game's page is hidden");
    if (whileHidden) await whileHidden();
    await d.page.bringToFront();
    await other.close();
  };
  return d;
}

// The new player's guided steps up to a first turret bought: 500 -> 200 cash.
async function buyFirstTurret(d) {
  await d.tapWidget("PlayButton");
  await sleep(600);
  await d.tapWidget("EquipmentButton");
  await sleep(800);
  await d.tapWidget("EquipmentPurchaseButton");
  await sleep(800);
  await d.tapWidget("ShopEntry0");
  await sleep(1000);
  await d.tapWidget("PurchaseButton");
}

// The browser's back button until the lobby asks "Quit?" (each press closes
// an open panel first); the question's widget, or null when it never came.
async function backUntilAsked(d) {
  for (let i = 0; i < 5; ++i) {
    await d.page.evaluate(() => history.back());
    for (let t = 0; t < 8; ++t) {
      await sleep(150);
      const yes = await d.widget("QuitYesButton");
      if (yes) return yes;
    }
  }
  return null;
}

// A tap on a control that leaves the page: no frames to wait for after it.
async function tapToLeave(d, name) {
  const w = await d.widget(name);
  if (!check(w !== null, `${name} is on screen`)) throw new Error("gave up");
  await d.touch("touchStart", [[w.x, w.y]]);
  await d.frames(2);
  await d.touch("touchEnd", []);
}

// One visit of the page in `context` up to the lobby's first frames: the
// bytes that came over the network (not from the offline copy), the time to
// a usable lobby, and the loading bar's widths on the way.
async function visit(context, pageUrl, { bypassWorker = false, throttle = null, barShot = null } = {}) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  if (bypassWorker) await cdp.send("Network.setBypassServiceWorker", { bypass: true });
  if (throttle) {
    await cdp.send("Network.emulateNetworkConditions", {
      offline: false, latency: throttle.latencyMs,
      downloadThroughput: throttle.mbit * 125000, uploadThroughput: throttle.mbit * 125000 / 2,
    });
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle.cpu });
  }
  let bytes = 0, requests = 0;
  const fromWorker = new Set();
  cdp.on("Network.responseReceived", (e) => { if (e.response.fromServiceWorker) fromWorker.add(e.requestId); });
  cdp.on("Network.loadingFinished", (e) => {
    if (fromWorker.has(e.requestId)) return;
    bytes += e.encodedDataLength;
    ++requests;
  });
  const t0 = Date.now();
  await page.goto(pageUrl, { waitUntil: "domcontentloaded" });
  const bar = [];
  let ms = null;
  for (const end = Date.now() + 120000; Date.now() < end;) {
    const r = await page.evaluate(() => {
      let s = null;
      try {
        s = gridhold.state();
      } catch {}
      const status = document.getElementById("status");
      return { s, bar: document.getElementById("bar-fill").style.width, loading: !status.hidden,
               text: document.getElementById("status-text").textContent };
    }).catch(() => null);
    if (r && r.loading) bar.push(r.bar);
    if (barShot && r && r.loading && parseFloat(r.bar) >= 40 && !barShot.done) {
      barShot.done = true;
      await page.screenshot({ path: path.join(shots, barShot.name + ".png") });
    }
    if (r && r.s && r.s.ready && r.s.scene === 0 && r.s.frames > 2 && !r.loading) {
      ms = Date.now() - t0;
      break;
    }
    await sleep(50);
  }
  await sleep(300);  // what the page still fetches after its first frames
  if (throttle) {
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  }
  return { page, cdp, bytes, requests, ms, bar };
}

const sameProfile = (a, b) => a !== null && a !== undefined && JSON.stringify(a) === JSON.stringify(b);

try {
  // ---- loading: what a first visit costs, what a second one costs, and
  // starting with no network at all; served by the same server as make serve-web
  {
    const loadServer = await serve(dir, "127.0.0.1", 0);
    const loadUrl = `http://127.0.0.1:${loadServer.address().port}/?seed=1`;
    // The browser's own storage (an incognito one cannot install the page),
    // under an origin of its own.
    const context = browser.defaultBrowserContext();
    const first = await visit(context, loadUrl);
    figures.first_visit_bytes = first.bytes;
    check(first.ms !== null, `a first visit reaches the lobby (${first.bytes} bytes in ${first.requests} answers)`);
    // The installed page: its manifest, its icon, nothing in the way of installing it.
    const manifest = await first.cdp.send("Page.getAppManifest");
    check(manifest.errors.length === 0 && manifest.url !== "", `the manifest is valid (${JSON.stringify(manifest.errors)})`);
    const data = JSON.parse(manifest.data || "{}");
    check(data.name === "Gridhold" && data.display === "fullscreen" && data.orientation === "landscape",
          `the manifest names the game, full screen and landscape (${data.name}, ${data.display}, ${data.orientation})`);
    for (const icon of data.icons || []) {
      const bytes = await first.page.evaluate(async (src) => Array.from(new Uint8Array(await (await fetch(src)).arrayBuffer())), icon.src);
      const png = decodePng(Buffer.from(bytes));
      const side = Number(icon.sizes.split("x")[0]);
      check(png.width === side && png.height === side, `the icon ${icon.src} is ${icon.sizes} (${png.width}x${png.height})`);
      fs.writeFileSync(path.join(shots, `0-icon-${side}.png`), Buffer.from(bytes));
    }
    const worker = await first.page.evaluate(() => Promise.race([
      navigator.serviceWorker.ready.then(() => true), new Promise((r) => setTimeout(() => r(false), 15000))]));
    check(worker, "the offline copy's service worker is running");
    const install = await first.cdp.send("Page.getInstallabilityErrors").catch(() => ({ installabilityErrors: [] }));
    check(install.installabilityErrors.length === 0, `nothing keeps the page from installing (${JSON.stringify(install.installabilityErrors)})`);
    await first.page.close();

    // Again, as the browser's HTTP cache alone serves it (the offline copy set aside).
    const again = await visit(context, loadUrl, { bypassWorker: true });
    figures.second_visit_bytes = again.bytes;
    check(again.ms !== null && again.bytes < first.bytes * 0.05,
          `a second visit downloads less than 5 % of the first (${again.bytes} of ${first.bytes} bytes)`);
    await again.page.close();

    // No network at all: the offline copy starts the game.
    loadServer.close();
    loadServer.closeAllConnections();
    const offline = await visit(context, loadUrl).catch((e) => ({ ms: null, bytes: 0, error: e.message }));
    check(offline.ms !== null, `with the server gone, the page starts from its offline copy (${offline.error || offline.bytes + " bytes from the network"})`);
    if (offline.page) await offline.page.close();

    // A phone's slow network and CPU, then a middling one: the bar moves throughout.
    for (const [name, throttle] of [["slow", { mbit: 1.6, latencyMs: 300, cpu: 4 }], ["fast", { mbit: 9, latencyMs: 85, cpu: 1 }]]) {
      const slowServer = await serve(dir, "127.0.0.1", 0);
      const c = await browser.createBrowserContext();
      const v = await visit(c, `http://127.0.0.1:${slowServer.address().port}/?seed=1`,
                            { throttle, barShot: name === "slow" ? { name: "0-loading-bar" } : null });
      figures[`first_usable_frame_ms_${name}`] = v.ms;
      const steps = new Set(v.bar.map(parseFloat).filter((x) => x > 0 && x < 100));
      check(v.ms !== null, `${name} network: the lobby comes up (${v.ms} ms, ${v.bytes} bytes)`);
      if (name === "slow") check(steps.size >= 5, `the loading bar moves while the game loads (${[...steps].join(" ")})`);
      await c.close();
      slowServer.close();
      slowServer.closeAllConnections();
    }
  }

  const d = await phonePage(browser.defaultBrowserContext(),
                            { expectedWarnings: [/loseContext: context lost/] });
  const { page } = d;
  const state = d.state, widget = d.widget, waitFor = d.waitFor, tap = d.tap, tapWidget = d.tapWidget;
  const gesture = d.gesture, shot = d.shot, frames = d.frames;
  const dpr = drawRatio;
  function notBlank(img, what) {
    const s = regionStats(img);
    check(s.colours > 40, `${what}: not blank (${s.colours} colours)`);
  }
  // The middle of the screen shows the field itself: ground, road, trees.
  function fieldDrawn(img, what) {
    const s = regionStats(img, img.width * 0.35, img.height * 0.3, img.width * 0.3, img.height * 0.4);
    check(s.colours > 20 && s.luma > 40, `${what}: the field is drawn (${s.colours} colours, luma ${s.luma.toFixed(0)})`);
  }
  // Screenshots have the page's CSS pixels times the device's ratio.
  const shotRatio = viewport.deviceScaleFactor;
  async function hudPresent(img, name) {
    const w = await widget(name);
    if (!check(w !== null, `HUD ${name} is shown`)) return;
    // The button's face is drawn: dark against the field, with its glyph on it.
    const k = shotRatio;
    const r = regionStats(img, (w.x - w.width / 2) * k, (w.y - w.height / 2) * k, w.width * k, w.height * k);
    check(r.colours >= 2 && r.luma < 110, `HUD ${name} is drawn (luma ${r.luma.toFixed(0)}, ${r.colours} colours)`);
  }
  const musicGains = async () => ((await d.audio())?.main || []).filter((v) => v.loop).map((v) => v.gain);

  // ---- first start: the guided first steps lead through the lobby
  await page.goto(url);
  let s = await waitFor("the lobby starts", (s) => s.scene === 0 && s.frames > 5, 60);
  check(s.profile === null, "first start: no profile yet");
  s = await waitFor("the guided steps begin", (s) => s.popup !== null, 10);
  check(s.tutorialOn && s.popup === "Try clicking the highlighted PLAY Button",
        `first start: the tutorial's popup shows (${JSON.stringify(s.popup)})`);
  check(s.screen.width === viewport.width * dpr && s.screen.height === viewport.height * dpr,
        `the canvas has ${dpr} pixels a CSS pixel at a device ratio of ${viewport.deviceScaleFactor} (${s.screen.width}x${s.screen.height})`);
  let img = await shot("1-lobby-first-start");
  notBlank(img, "lobby");
  // A phone plays nothing before the person touches the page, and then at once.
  let audio = await d.audio();
  check(audio.state !== "running", `no sound before the first touch (${audio.state})`);
  const firstMusic = await musicGains();

  // PLAY is refused without a turret; the steps go through the equipment to
  // the shop, buy and equip the first turret, and back to PLAY.
  await tapWidget("PlayButton");
  audio = await d.audio();
  check(audio.state === "running" && audio.main.some((v) => v.loop && !v.pending),
        `sound and the lobby's music start with the first touch (${JSON.stringify(audio)}, before: ${JSON.stringify(firstMusic)})`);
  await sleep(600);
  await tapWidget("EquipmentButton");
  await sleep(800);
  await tapWidget("EquipmentPurchaseButton");
  await sleep(800);
  await tapWidget("ShopEntry0");
  await sleep(1000);
  await tapWidget("PurchaseButton");
  await sleep(600);
  // The shop closes onto the equipment it was opened from.
  await tapWidget("ShopPanelCloseButton");
  await sleep(800);
  await tapWidget("EquipButton");
  await sleep(600);
  await tapWidget("EquipmentPanelCloseButton");
  await sleep(600);
  s = await state();
  check(s.equippedTurrets === 1, `a turret is equipped (${s.equippedTurrets})`);

  // ---- into the battle of 1-1
  await tapWidget("PlayButton");
  await sleep(800);
  await tapWidget("Card0Button");
  await sleep(800);
  await tapWidget("StartButton");
  // The battle's music fades in from silence to the music volume (50).
  const fade = [];
  for (let end = Date.now() + 180000, inBattle = 0; Date.now() < end;) {
    s = await state();
    if (s.scene === 1) fade.push(...(await musicGains()));
    if (s.scene === 1 && !inBattle) inBattle = Date.now();
    if (inBattle && (Date.now() - inBattle > 15000 || (fade.length > 0 && fade[fade.length - 1] >= 0.49))) break;
    await sleep(40);
  }
  const rising = fade.filter((g) => g > 0.02 && g < 0.45);
  check(rising.length > 0 && Math.abs(fade[fade.length - 1] - 0.5) < 0.01,
        `the battle's music fades in to 0.5 (${fade.slice(0, 12).map((g) => g.toFixed(2)).join(" ")} ... ${fade.length ? fade[fade.length - 1].toFixed(2) : "none"})`);
  s = await waitFor("the battle of 1-1 runs", (s) => s.scene === 1 && s.battleRunning, 180);
  check(s.level.main === 1 && s.level.sub === 1, "the battle is 1-1");
  const beforeBattle = s.profile;
  // The camera eases in; the wave strip is shown for six seconds of game time.
  s = await waitFor("the battle's steps offer the actions", (s) => s.tutorialStep === 3, 90);
  const coinsBefore = s.coins;

  // ---- the battle's guided steps: the actions, a rope trap, a turret set up and upgraded.
  // Each control moves them on only once its step has come.
  const step = (n, what) => waitFor(`${what} (guided step ${n})`, (s) => !s.tutorialOn || s.tutorialStep >= n, 30);
  await tapWidget("OptionsToggle");
  await step(4, "the actions open");
  await sleep(800);
  await tapWidget("RopeButton");
  await step(5, "rope mode");
  const spans = await page.evaluate(() => gridhold.ropeSpans());
  check(spans.length > 0, `road with open ground on both sides (${spans.length} places)`) ||
    console.log(`     the field: ${JSON.stringify(await page.evaluate(() => gridhold.field()))}`);
  for (const [a, b] of spans.slice(0, 4)) {
    await gesture([[a.x, a.y]], [[b.x, b.y]]);
    await frames(3);
    if ((await state()).tutorialStep >= 6) break;
  }
  s = await state();
  check(s.tutorialStep >= 6, `a rope is stretched across the road (step ${s.tutorialStep})`);
  await sleep(1200);
  // Beside the road, nearest the tower first: every monster passes there.
  const spots = await page.evaluate(() => gridhold.buildSpots().sort((a, b) => a.fromTower - b.fromTower));
  check(spots.length > 0, `open ground beside the road (${spots.length} spots)`);
  let placed = null;
  for (const spot of spots.slice(0, 6)) {
    await tapWidget("TurretSetupButton");
    await tap(spot.x, spot.y);
    const ring = await page.waitForFunction(() => gridhold.widget("RingButton0"), { timeout: 5000 }).then((h) => h.jsonValue(), () => null);
    if (!ring) continue;
    await tap(ring.x, ring.y);
    await frames(3);
    s = await state();
    if (s.turrets > 0) {
      placed = spot;
      break;
    }
  }
  check(placed !== null, "a turret stands where it was tapped");
  check(s.coins < coinsBefore, `it was paid for (${coinsBefore} -> ${s.coins} coins)`);
  if (placed) {
    // A tap on the turret opens its panel; a faster attack, confirmed.
    await step(8, "the turret is set up");
    await tap(placed.x, placed.y);
    await step(9, "the turret's panel opens");
    await sleep(600);
    await tapWidget("OptionSpeed");
    await step(10, "an upgrade is picked");
    await sleep(400);
    await tapWidget("ConfirmSpeed");
    await frames(3);
  }
  s = await state();
  check(!s.tutorialOn, `the battle's guided steps end (${JSON.stringify(s.popup)})`);
  // The hero guards the road in front of the tower.
  const post = await page.evaluate(() => gridhold.groundPoint(12, -6));
  if (post) await tap(post.x, post.y);
  await sleep(300);
  img = await shot("2-battle-turret");
  notBlank(img, "battle");
  fieldDrawn(img, "battle");
  await hudPresent(img, "PauseMenuButton");
  await hudPresent(img, "TurretSetupButton");
  if (process.env.GH_TEST_STOP === "battle") throw new Error("gave up");

  // ---- a notched phone held sideways: the game keeps its controls clear of the notch
  const notch = 47;
  const emulated = await d.cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { left: notch, leftMax: notch } })
    .then(() => true, (e) => (console.log(`     no notch emulation here: ${e.message}`), false));
  if (emulated) {
    s = await waitFor("the canvas makes room for the notch", (s) => s.screen.width === (viewport.width - notch) * dpr, 10);
    await frames(3);
    for (const name of ["OptionsToggle", "Coins"]) {
      const w = await widget(name);
      check(w !== null && w.x - w.width / 2 >= notch, `${name} is clear of the notch (left edge ${w && (w.x - w.width / 2).toFixed(0)} >= ${notch})`);
    }
    img = await shot("2b-battle-notched");
    fieldDrawn(img, "notched battle");
    await d.cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: {} });
    await waitFor("the canvas fills the screen again", (s) => s.screen.width === viewport.width * dpr, 10);
  }

  // ---- pinch zoom and drag pan
  const cx = viewport.width / 2, cy = viewport.height / 2;
  let before = (await state()).camera;
  await gesture([[cx - 40, cy], [cx + 40, cy]], [[cx - 160, cy], [cx + 160, cy]]);
  let after = (await state()).camera;
  check(after.orthographicSize < before.orthographicSize,
        `a pinch zooms in (view ${before.orthographicSize.toFixed(1)} -> ${after.orthographicSize.toFixed(1)})`);
  before = after;
  // Above the popups that show over the lower middle.
  await gesture([[cx + 150, cy - 30]], [[cx - 150, cy - 100]]);
  after = (await state()).camera;
  const moved = Math.hypot(after.x - before.x, after.z - before.z);
  check(moved > 1, `a drag pans the view (${moved.toFixed(1)} units)`);
  img = await shot("3-battle-zoomed");
  notBlank(img, "zoomed battle");
  fieldDrawn(img, "zoomed battle");

  // ---- held upright in the battle: asked to turn, played like this, the field and HUD still drawn
  await page.setViewport({ ...viewport, width: viewport.height, height: viewport.width });
  await waitFor("the canvas follows the turn", (s) => s.screen.width < s.screen.height, 20);
  check(await page.evaluate(() => !document.getElementById("rotate").hidden), "upright, the page asks to turn the phone");
  await page.evaluate(() => document.getElementById("anyway").click());
  await frames(3);
  img = await shot("3b-battle-portrait");
  fieldDrawn(img, "upright battle");
  await hudPresent(img, "PauseMenuButton");
  await hudPresent(img, "TurretSetupButton");
  await page.setViewport(viewport);
  await waitFor("the canvas turns back", (s) => s.screen.width > s.screen.height, 20);

  // ---- how fast it draws here
  s = await state();
  figures.page_fps = s.framesPerSecond;
  figures.render_fps = await page.evaluate(() => gridhold.renderFps(3));
  figures.draw_size = `${s.screen.width}x${s.screen.height}`;
  check(figures.render_fps > 0, `render_fps ${figures.render_fps.toFixed(1)} at ${figures.draw_size}`);

  // ---- the graphics context lost (memory pressure, a GPU reset) and given back mid-battle
  await page.evaluate(() => {
    window.ghLose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
    window.ghLose.loseContext();
  });
  await sleep(500);
  const lostAt = (await state()).gameTime;
  await sleep(500);
  s = await state();
  check(s.contextLost && s.gameTime === lostAt, `without its context the game holds still (lost ${s.contextLost}, ${lostAt} -> ${s.gameTime} s)`);
  await page.evaluate(() => window.ghLose.restoreContext());
  s = await waitFor("the context comes back", (s) => !s.contextLost, 10);
  await frames(3);
  img = await shot("3c-battle-context-restored");
  fieldDrawn(img, "battle after the context came back");
  await hudPresent(img, "PauseMenuButton");
  check((await state()).gameTime > lostAt, "the battle runs on");

  // ---- hidden mid-battle: silent, and back to an open pause menu
  await tapWidget("PauseMenuButton");  // also shows that a tap works on the restored context
  await sleep(500);
  check((await state()).pauseMenuOpen, "a tap opens the pause menu on the restored context");
  await page.evaluate(() => history.back());
  await sleep(800);
  check(!(await state()).pauseMenuOpen, "back closes it again");
  check((await d.audio()).state === "running", "sound plays in the battle");
  await d.hide(async () => {
    const a = await d.audio();
    check(a.state === "suspended", `hidden, the page is silent (${a.state})`);
  });
  await sleep(800);
  s = await state();
  audio = await d.audio();
  check(s.pauseMenuOpen && s.timeScale === 0, `back from hidden, the battle waits behind its pause menu (open ${s.pauseMenuOpen}, time scale ${s.timeScale})`);
  check(audio.state === "running", `back from hidden, sound plays again (${audio.state})`);
  img = await shot("3d-pause-menu-after-hidden");
  notBlank(img, "pause menu after a return");

  // ---- the music volume: its slider to 0 silences the music, and back up
  await tapWidget("OptionsButton");
  await sleep(800);
  const slider = await widget("MusicSlider");
  if (check(slider !== null, "the music slider shows")) {
    const y = slider.y, left = slider.x - slider.width / 2, right = slider.x + slider.width / 2;
    await gesture([[slider.x, y]], [[left - 20, y]]);
    await frames(3);
    let gains = await musicGains();
    check(gains.length > 0 && gains.every((g) => g === 0), `the music slider at 0 silences the music (${gains})`);
    await gesture([[left + 2, y]], [[right + 20, y]]);
    await frames(3);
    gains = await musicGains();
    check(gains.length > 0 && gains.every((g) => Math.abs(g - 1) < 0.01), `the music slider at 100 plays it at full (${gains})`);
  }

  // ---- the browser's back button is the game's back button: it closes the pause menu
  check((await state()).pauseMenuOpen, "the pause menu is open");
  const entries = await page.evaluate(() => history.length);
  await page.evaluate(() => history.back());
  await sleep(800);
  s = await state();
  check(!s.pauseMenuOpen, "back closes the pause menu");
  check((await page.evaluate(() => location.href)) === url && s.scene === 1, "back stays in the game");
  check((await page.evaluate(() => history.length)) >= entries, "its history entry is put back");

  // ---- to the end of the battle, and back to the lobby
  const end = Date.now() + 600 * 1000;
  let lobbyButton = null;
  // The frame rate when the field is at its fullest, for the figures.
  let most = 0;
  // The engine's steps (no drawing) added up over the seconds that begin and
  // end with monsters on the field, for the figures.
  const stepped = { ms: 0, frames: 0, gameSeconds: 0 };
  const profileTo = process.env.GH_TEST_PROFILE;
  if (profileTo) {
    await d.cdp.send("Profiler.enable");
    await d.cdp.send("Profiler.setSamplingInterval", { interval: 100 });
    await d.cdp.send("Profiler.start");
  }
  let prev = await state();
  while (!lobbyButton && Date.now() < end) {
    await sleep(1000);
    const now = await state();
    if (now.scene === 1 && prev.monsters > 0 && now.monsters > 0 && !now.pauseMenuOpen && !prev.pauseMenuOpen) {
      stepped.ms += now.stepMsTotal - prev.stepMsTotal;
      stepped.frames += now.frames - prev.frames;
      stepped.gameSeconds += now.gameTime - prev.gameTime;
    }
    prev = now;
    if (now.monsters > most && now.monsters >= 3 && !now.pauseMenuOpen) {
      most = now.monsters;
      figures.full_battle_monsters = most;
      figures.full_battle_render_fps = await page.evaluate(() => gridhold.renderFps(1));
      figures.full_battle_page_fps = (await state()).framesPerSecond;
      // The same steps back to back at the desktop's 1/60 s, nothing drawn
      // between them: the wasm's own speed, beside the desktop's per frame.
      figures.page_hot_step_ms = await page.evaluate(() => gridhold.stepFrames(120));
      figures.page_hot_step_monsters = most;
      prev = await state();
    }
    lobbyButton = await widget("LobbyButton");
  }
  if (profileTo) {
    const { profile } = await d.cdp.send("Profiler.stop");
    fs.writeFileSync(profileTo, JSON.stringify(profile));
    console.log(`     the battle's profile is in ${profileTo}`);
  }
  if (!check(lobbyButton !== null, "the end screen offers the way back to the lobby")) throw new Error("gave up");
  battleStepFigures(stepped, nativeSteps);
  img = await shot("4-battle-end");
  notBlank(img, "end screen");
  // What the end screen shows is already in the browser's storage.
  const atEnd = (await state()).profile;
  const more = (a, b) => a && b && a.playerCash > b.playerCash && a.playerEXP + a.playerLVL > b.playerEXP + b.playerLVL;
  check(more(atEnd, beforeBattle), `the end screen's win is stored (${JSON.stringify(beforeBattle)} -> ${JSON.stringify(atEnd)})`);
  await tap(lobbyButton.x, lobbyButton.y);
  s = await waitFor("back in the lobby", (s) => s.scene === 0 && !s.battleRunning, 120);
  s = await waitFor("the lobby counts the battle's rewards", (s) => s.lobby !== undefined, 10);
  const won = s.lobby;
  check(more(won, beforeBattle), `the lobby holds the won cash and experience (${JSON.stringify(beforeBattle)} -> ${JSON.stringify(won)})`);

  // ---- reloaded as soon as the lobby shows the win: the browser's storage has it
  await page.reload();
  s = await waitFor("the lobby starts again", (s) => s.scene === 0 && s.frames > 5, 60);
  check(sameProfile(s.profile, won), `reloaded at once after a won 1-1, the stored profile is the lobby's (${JSON.stringify(s.profile)})`);
  check(sameProfile(s.lobby, won), `and the lobby shows it (${JSON.stringify(s.lobby)})`);
  check(s.tutorialOn === false, "a returning player gets no tutorial");
  // The music was set to 100 in the battle: the lobby fades in to it, also after a reload.
  await sleep(1500);
  const lobbyMusic = await musicGains();
  check(lobbyMusic.length > 0 && lobbyMusic.every((g) => Math.abs(g - 1) < 0.01), `the music volume outlives the reload (${lobbyMusic})`);
  img = await shot("5-lobby-after-battle");
  notBlank(img, "lobby after the battle");

  // ---- the page hidden and shown again reaches the game
  await d.hide();
  s = await state();
  check(s.backgroundSignals > 0 && !s.applicationPaused, `hidden and shown again reach the game (${s.backgroundSignals} pauses)`);
  const saved = won;

  // ---- held upright: the canvas follows and the page asks to turn the phone
  await page.setViewport({ ...viewport, width: viewport.height, height: viewport.width });
  s = await waitFor("the canvas follows the turn", (s) => s.screen.width < s.screen.height, 20);
  check(await page.evaluate(() => !document.getElementById("rotate").hidden), "upright, the page asks to turn the phone");
  await shot("6-lobby-portrait-hint");
  // Full screen from upright: where the browser cannot turn the game, the panel says so and stays.
  const fullButton = await page.evaluate(() => {
    const r = document.getElementById("fullscreen").getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await d.touch("touchStart", [[fullButton.x, fullButton.y]]);
  await sleep(50);
  await d.touch("touchEnd", []);
  const why = await page.waitForFunction(() => {
    const w = document.getElementById("rotate-why");
    return !w.hidden && !document.getElementById("rotate").hidden && w.textContent;
  }, { timeout: 5000 }).then((h) => h.jsonValue(), () => null);
  const locked = await page.evaluate(() => screen.orientation && screen.orientation.type);
  check(why !== null || /landscape/.test(locked), `a refused turn sideways is told (${why || locked})`);
  await shot("6b-lobby-no-landscape-lock");
  await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  await page.evaluate(() => document.getElementById("anyway").click());
  await sleep(500);
  img = await shot("7-lobby-portrait");
  notBlank(img, "upright lobby");
  await page.setViewport(viewport);

  // ---- with nothing to close, back asks "Quit?": NO stays, YES leaves; coming back finds the profile
  const asked = await backUntilAsked(d);
  check(asked !== null && (await page.evaluate(() => location.href)) === url, "back in the lobby asks \"Quit?\" and stays");
  await tapWidget("QuitNoButton");
  await sleep(300);
  check((await widget("QuitQuestion")) === null && (await page.evaluate(() => location.href)) === url,
    "NO closes the question and stays");
  if (!check((await backUntilAsked(d)) !== null, "back asks again")) throw new Error("gave up");
  await tapToLeave(d, "QuitYesButton");
  await page.waitForFunction((u) => location.href !== u, { timeout: 10000 }, url).catch(() => {});
  check((await page.evaluate(() => location.href)) !== url, "YES leaves the page");
  await page.goForward();
  s = await waitFor("the lobby is back", (s) => s.scene === 0 && s.frames > 5, 60);
  check(sameProfile(s.profile, saved), `the profile is kept (${JSON.stringify(s.profile)})`);
  await page.close();

  // ---- every way of leaving, at once after a purchase, each in a browser
  // storage of its own: the stored profile is what the lobby showed
  const ways = {
    "reload": async (p) => { await p.reload(); return p; },
    "back in the lobby, then YES": async (p, f) => {
      if (!check((await backUntilAsked(f)) !== null, "back in the lobby asks \"Quit?\"")) throw new Error("gave up");
      await tapToLeave(f, "QuitYesButton");
      await p.waitForFunction((u) => location.href !== u, { timeout: 10000 }, url);
      await p.goForward();
      return p;
    },
    "another address and back": async (p) => {
      await p.goto("about:blank");
      await p.goBack();
      return p;
    },
    "closing the tab": async (p) => {
      const context = p.browserContext();
      await p.close();
      const again = await context.newPage();
      await again.setViewport(viewport);
      await again.goto(url);
      return again;
    },
  };
  for (const [way, leave] of Object.entries(ways)) {
    const context = await browser.createBrowserContext();
    const f = await phonePage(context);
    await f.page.goto(url);
    await f.waitFor("a new player's lobby", (s) => s.scene === 0 && s.frames > 5 && s.popup !== null, 60);
    await buyFirstTurret(f);
    const bought = (await f.state()).lobby;
    const back = await leave(f.page, f);
    const stored = await back.evaluate(async () => {
      for (let i = 0; i < 240; ++i) {
        let s = null;
        try {
          s = gridhold.state();
        } catch {}  // not loaded yet
        if (s && s.ready && s.scene === 0 && s.frames > 5) return s;
        await new Promise((r) => setTimeout(r, 250));
      }
      return null;
    });
    check(bought.playerCash === 200 && stored && sameProfile(stored.profile, bought),
          `${way} at once after a purchase keeps it (lobby ${JSON.stringify(bought)}, stored ${JSON.stringify(stored && stored.profile)})`);
    await context.close();
  }

  // Hidden, then the browser killed as a phone ends it in the background.
  const keptDir = fs.mkdtempSync(path.join(os.tmpdir(), "gridhold-chromium-"));
  profileDirs.push(keptDir);
  let doomed = await launch(keptDir);
  const k = await phonePage(doomed.defaultBrowserContext());
  await k.page.goto(url);
  await k.waitFor("a new player's lobby", (s) => s.scene === 0 && s.frames > 5 && s.popup !== null, 60);
  await buyFirstTurret(k);
  const bought = (await k.state()).lobby;
  const other = await doomed.newPage();
  await other.bringToFront();
  await sleep(300);
  check(await k.page.evaluate(() => document.visibilityState === "hidden"), "the game's page is hidden");
  const proc = doomed.process();
  proc.kill("SIGKILL");
  if (proc.exitCode === null && proc.signalCode === null) await new Promise((r) => proc.once("exit", r));
  const revived = await launch(keptDir);
  try {
    const r = await phonePage(revived.defaultBrowserContext());
    await r.page.goto(url);
    s = await r.waitFor("the lobby after the browser was killed", (s) => s.scene === 0 && s.frames > 5, 60);
    check(bought.playerCash === 200 && sameProfile(s.profile, bought),
          `hidden then the browser killed after a purchase keeps it (lobby ${JSON.stringify(bought)}, stored ${JSON.stringify(s.profile)})`);
  } finally {
    await revived.close();
  }
} catch (e) {
  if (String(e.message) !== "gave up") check(false, `the run went through: ${e.stack || e}`);
} finally {
  check(consoleErrors.length === 0, `no error in the console${consoleErrors.length ? ": " + consoleErrors.join(" | ") : ""}`);
  await browser.close();
  server.close();
  for (const p of profileDirs) fs.rmSync(p, { recursive: true, force: true });
}

console.log(`screenshots in ${shots}`);
console.log(JSON.stringify(figures));
process.exit(failures ? 1 : 0);
