#!/usr/bin/env node
// The browser build played as a person would, with touches only, in headless
// chromium in a phone's landscape viewport: first start, a battle of 1-1 with a
// turret placed by tapping, a pinch and a drag, the end screen back to the
// lobby, the profile surviving a reload, and no error in the console.
//
//   node web/test/browser-test.mjs [--dir build-web] [--shots DIR] [--chromium PATH] [--seed N]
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

const server = await serve(dir, "127.0.0.1", 0);
// Seeded: the same field on every run, so the one turret stands where it wins.
const url = `http://127.0.0.1:${server.address().port}/?seed=${opt("--seed", "1")}`;
const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), "gridhold-chromium-"));
const flags = [
  "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--no-first-run", "--disable-quic", "--disable-background-timer-throttling",
  "--disable-renderer-backgrounding", "--autoplay-policy=no-user-gesture-required",
];
// Chromium refuses to start as root with its sandbox on.
if (process.getuid?.() === 0) flags.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: flags, userDataDir: profileDir });
const figures = {};
const consoleErrors = [];

try {
  const page = await browser.newPage();
  page.on("console", (m) => {
    // WebGL reports its errors as warnings: a call it refused drew nothing.
    if (m.type() === "error" || /WebGL|GL_[A-Z_]+/.test(m.text())) consoleErrors.push(m.text());
    if (process.env.GH_TEST_CONSOLE) console.log(`     console ${m.type()}: ${m.text()}`);
  });
  page.on("pageerror", (e) => consoleErrors.push(String(e)));
  const viewport = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  await page.setViewport(viewport);
  const cdp = await page.createCDPSession();

  const state = () => page.evaluate(() => gridhold.state());
  const widget = (name) => page.evaluate((n) => gridhold.widget(n), name);
  async function waitFor(what, test, seconds) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      let s = null;
      try {
        s = await state();
      } catch {}
      if (s && s.ready && test(s)) return s;
      if (Date.now() > end) {
        check(false, `${what} (within ${seconds} s; last state ${JSON.stringify(s)})`);
        throw new Error("gave up");
      }
      await sleep(250);
    }
  }
  // Touches go through the DevTools protocol as a touch screen sends them.
  const touch = (type, points) =>
    cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map(([x, y], i) => ({ x, y, id: i + 1 })) });
  // Waits for the page to show `n` more frames, so each touch phase lands in a frame of its own.
  async function frames(n) {
    const start = (await state()).frames;
    const end = Date.now() + 10000;
    while ((await state()).frames < start + n && Date.now() < end) await sleep(30);
  }
  async function tap(x, y) {
    await touch("touchStart", [[x, y]]);
    await frames(2);
    await touch("touchEnd", []);
    await frames(2);
  }
  let steps = 0;
  async function tapWidget(name) {
    const w = await widget(name);
    if (!check(w !== null, `${name} is on screen`)) throw new Error("gave up");
    // A person taps where the control shows; where its centre is covered, elsewhere on it.
    const spot = await page.evaluate((n, w) => {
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
      console.log(`     ${name}'s centre is covered by ${await page.evaluate((x, y) => gridhold.controlAt(x, y), w.x, w.y)}`);
    await tap(spot.x, spot.y);
    if (process.env.GH_TEST_STEPS) await shot(`step-${++steps}-${name}`);
  }
  async function gesture(from, to, steps = 10) {
    const at = (t) => from.map(([x, y], i) => [x + (to[i][0] - x) * t, y + (to[i][1] - y) * t]);
    await touch("touchStart", at(0));
    await frames(1);
    for (let i = 1; i <= steps; ++i) {
      await touch("touchMove", at(i / steps));
      await frames(1);
    }
    await frames(1);
    await touch("touchEnd", []);
    await frames(2);
  }
  async function shot(name) {
    const file = path.join(shots, name + ".png");
    await page.screenshot({ path: file });
    return decodePng(fs.readFileSync(file));
  }
  const dpr = viewport.deviceScaleFactor;
  function notBlank(img, what) {
    const s = regionStats(img);
    check(s.colours > 40, `${what}: not blank (${s.colours} colours)`);
  }
  // The middle of the screen shows the field itself: ground, road, trees.
  function fieldDrawn(img, what) {
    const s = regionStats(img, img.width * 0.35, img.height * 0.3, img.width * 0.3, img.height * 0.4);
    check(s.colours > 20 && s.luma > 40, `${what}: the field is drawn (${s.colours} colours, luma ${s.luma.toFixed(0)})`);
  }
  async function hudPresent(img, name) {
    const w = await widget(name);
    if (!check(w !== null, `HUD ${name} is shown`)) return;
    // The button's face is drawn: dark against the field, with its glyph on it.
    const r = regionStats(img, (w.x - w.width / 2) * dpr, (w.y - w.height / 2) * dpr, w.width * dpr, w.height * dpr);
    check(r.colours >= 2 && r.luma < 110, `HUD ${name} is drawn (luma ${r.luma.toFixed(0)}, ${r.colours} colours)`);
  }

  // ---- first start: the guided first steps lead through the lobby
  await page.goto(url);
  let s = await waitFor("the lobby starts", (s) => s.scene === 0 && s.frames > 5, 60);
  check(s.profile === null, "first start: no profile yet");
  s = await waitFor("the guided steps begin", (s) => s.popup !== null, 10);
  check(s.tutorialOn && s.popup === "Try clicking the highlighted PLAY Button",
        `first start: the tutorial's popup shows (${JSON.stringify(s.popup)})`);
  check(s.screen.width === viewport.width * dpr && s.screen.height === viewport.height * dpr,
        `the canvas has the device's pixels (${s.screen.width}x${s.screen.height})`);
  let img = await shot("1-lobby-first-start");
  notBlank(img, "lobby");

  // PLAY is refused without a turret; the steps go through the equipment to
  // the shop, buy and equip the first turret, and back to PLAY.
  await tapWidget("PlayButton");
  await sleep(600);
  await tapWidget("EquipmentButton");
  await sleep(800);
  await tapWidget("EquipmentPurchaseButton");
  await sleep(800);
  await tapWidget("ShopEntry0");
  await sleep(1000);
  await tapWidget("PurchaseButton");
  check(await page.evaluate(() => gridhold.audioRunning()), "sound runs after the first touch");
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
  s = await waitFor("the battle of 1-1 runs", (s) => s.scene === 1 && s.battleRunning, 180);
  check(s.level.main === 1 && s.level.sub === 1, "the battle is 1-1");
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
  await waitFor("the canvas follows the turn", (s) => s.screen.width === viewport.height * dpr, 20);
  check(await page.evaluate(() => !document.getElementById("rotate").hidden), "upright, the page asks to turn the phone");
  await page.evaluate(() => document.getElementById("anyway").click());
  await frames(3);
  img = await shot("3b-battle-portrait");
  fieldDrawn(img, "upright battle");
  await hudPresent(img, "PauseMenuButton");
  await hudPresent(img, "TurretSetupButton");
  await page.setViewport(viewport);
  await waitFor("the canvas turns back", (s) => s.screen.width === viewport.width * dpr, 20);

  // ---- how fast it draws here
  s = await state();
  figures.page_fps = s.framesPerSecond;
  figures.render_fps = await page.evaluate(() => gridhold.renderFps(3));
  figures.draw_size = `${s.screen.width}x${s.screen.height}`;
  check(figures.render_fps > 0, `render_fps ${figures.render_fps.toFixed(1)} at ${figures.draw_size}`);

  // ---- the browser's back button is the game's back button: it closes the pause menu
  await tapWidget("PauseMenuButton");
  await sleep(500);
  check((await state()).pauseMenuOpen, "the pause menu opens");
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
  while (!lobbyButton && Date.now() < end) {
    await sleep(1000);
    lobbyButton = await widget("LobbyButton");
  }
  if (!check(lobbyButton !== null, "the end screen offers the way back to the lobby")) throw new Error("gave up");
  img = await shot("4-battle-end");
  notBlank(img, "end screen");
  await tap(lobbyButton.x, lobbyButton.y);
  s = await waitFor("back in the lobby", (s) => s.scene === 0 && !s.battleRunning, 120);
  s = await waitFor("the lobby counts the battle's rewards", (s) => s.lobby !== undefined, 10);
  const unsaved = s.profile;
  check(unsaved !== null && s.lobby.playerCash > unsaved.playerCash && s.lobby.playerEXP + s.lobby.playerLVL > unsaved.playerEXP + unsaved.playerLVL,
        `the lobby holds the won cash and experience (${JSON.stringify(unsaved)} -> ${JSON.stringify(s.lobby)})`);
  img = await shot("5-lobby-after-battle");
  notBlank(img, "lobby after the battle");

  // ---- the page hidden (another tab to the front, as a phone's app switcher
  // does) saves the profile and copies it to the browser's storage
  const synced = (await page.evaluate(() => gridhold.dataSync())).done;
  const other = await browser.newPage();
  await other.bringToFront();
  await sleep(500);
  check(await page.evaluate(() => document.visibilityState === "hidden"), "the game's page is hidden");
  await page.bringToFront();
  await other.close();
  await page.waitForFunction((n) => { const d = gridhold.dataSync(); return d && !d.busy && d.done > n; }, { timeout: 30000 }, synced);
  s = await state();
  check(s.backgroundSignals > 0 && !s.applicationPaused, `hidden and shown again reach the game (${s.backgroundSignals} pauses)`);
  check(JSON.stringify(s.profile) === JSON.stringify(s.lobby), `hidden, the lobby saves them (${JSON.stringify(s.profile)})`);
  const saved = s.profile;

  // ---- the profile outlives a reload
  await page.reload();
  s = await waitFor("the lobby starts again", (s) => s.scene === 0 && s.frames > 5, 60);
  check(JSON.stringify(s.profile) === JSON.stringify(saved), `the profile survives a reload (${JSON.stringify(s.profile)})`);
  check(s.tutorialOn === false, "a returning player gets no tutorial");

  // ---- held upright: the canvas follows and the page asks to turn the phone
  await page.setViewport({ ...viewport, width: viewport.height, height: viewport.width });
  s = await waitFor("the canvas follows the turn", (s) => s.screen.width === viewport.height * dpr, 20);
  check(await page.evaluate(() => !document.getElementById("rotate").hidden), "upright, the page asks to turn the phone");
  await shot("6-lobby-portrait-hint");
  await page.evaluate(() => document.getElementById("anyway").click());
  await sleep(500);
  img = await shot("7-lobby-portrait");
  notBlank(img, "upright lobby");
  await page.setViewport(viewport);

  // ---- with nothing to close, back leaves the game; coming back finds the profile
  await page.evaluate(() => history.back());
  await page.waitForFunction((u) => location.href !== u, { timeout: 10000 }, url).catch(() => {});
  check((await page.evaluate(() => location.href)) !== url, "back in the lobby leaves the page");
  await page.goForward();
  s = await waitFor("the lobby is back", (s) => s.scene === 0 && s.frames > 5, 60);
  check(JSON.stringify(s.profile) === JSON.stringify(saved), `the profile is kept (${JSON.stringify(s.profile)})`);
} catch (e) {
  if (String(e.message) !== "gave up") check(false, `the run went through: ${e.stack || e}`);
} finally {
  check(consoleErrors.length === 0, `no error in the console${consoleErrors.length ? ": " + consoleErrors.join(" | ") : ""}`);
  await browser.close();
  server.close();
  fs.rmSync(profileDir, { recursive: true, force: true });
}

console.log(`screenshots in ${shots}`);
console.log(JSON.stringify(figures));
process.exit(failures ? 1 : 0);
