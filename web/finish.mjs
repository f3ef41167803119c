#!/usr/bin/env node
// Assembles the page from the build's raw outputs:
//   node web/finish.mjs --raw DIR --out build-web
// Every file the page loads gets its content's hash in its name (so browsers
// may keep it for a year and a new build is never mixed with an old one),
// index.html learns those names, the service worker the list it keeps for
// offline starts, and each file gets a brotli and a gzip twin for the server.
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import { iconPng } from "./icon.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const opt = (name) => {
  const i = args.indexOf(name);
  if (i < 0 || i + 1 >= args.length) {
    console.error(`finish: ${name} DIR is needed`);
    process.exit(2);
  }
  return args[i + 1];
};
const raw = path.resolve(opt("--raw"));
const out = path.resolve(opt("--out"));
fs.mkdirSync(out, { recursive: true });

const HASHED = /\.[0-9a-f]{16}\.[a-z]+$/;
const assets = {};  // plain name -> { file, size }
const keep = new Set(["index.html", "sw.js"]);

function hashed(name, bytes) {
  const hash = crypto.createHash("sha256").update(bytes).digest("hex").slice(0, 16);
  const ext = path.extname(name);
  return `${path.basename(name, ext)}.${hash}${ext}`;
}
function put(name, bytes) {
  const file = hashed(name, bytes);
  const target = path.join(out, file);
  if (!fs.existsSync(target)) fs.writeFileSync(target, bytes);
  assets[name] = { file, size: bytes.length };
  keep.add(file);
}

for (const name of ["gridhold.js", "gridhold.wasm", "gridhold.data", "navigation.js", "navigation.wasm"])
  put(name, fs.readFileSync(path.join(raw, name)));
put("page.js", fs.readFileSync(path.join(here, "page.js")));
for (const size of [192, 512]) put(`icon-${size}.png`, iconPng(size));

const manifest = JSON.parse(fs.readFileSync(path.join(here, "manifest.webmanifest"), "utf8"));
manifest.icons = [192, 512].map((size) => ({
  src: assets[`icon-${size}.png`].file, sizes: `${size}x${size}`, type: "image/png", purpose: "any maskable",
}));
put("manifest.webmanifest", Buffer.from(JSON.stringify(manifest, null, 2) + "\n"));

// The page's own names for what it loads, and how much there is to load.
const list = Object.fromEntries(Object.entries(assets).map(([k, v]) => [k, v]));
let html = fs.readFileSync(path.join(here, "index.html"), "utf8");
html = html.replace("/*GH_ASSETS*/{}", JSON.stringify(list));
html = html.replace(/\{\{([a-z0-9.-]+)\}\}/g, (m, name) => {
  if (!assets[name]) throw new Error(`index.html names ${name}, which the build does not make`);
  return assets[name].file;
});
fs.writeFileSync(path.join(out, "index.html"), html);

// The service worker keeps this build's files; a new build is a new worker.
const version = crypto.createHash("sha256").update(JSON.stringify(list)).update(html).digest("hex").slice(0, 16);
let sw = fs.readFileSync(path.join(here, "sw.js"), "utf8");
sw = sw.replace('"GH_VERSION"', JSON.stringify(version))
       .replace("/*GH_FILES*/[]", JSON.stringify(Object.values(assets).map((a) => a.file)));
fs.writeFileSync(path.join(out, "sw.js"), sw);

// Older builds' hashed files go; the rest gets its compressed twins.
for (const f of fs.readdirSync(out)) {
  if (!keep.has(f.replace(/\.(br|gz)$/, ""))) fs.rmSync(path.join(out, f), { recursive: true });
}
for (const f of keep) {
  const file = path.join(out, f);
  if (f.endsWith(".png")) continue;  // already compressed
  const st = fs.statSync(file);
  const twins = [
    [file + ".br", (b) => zlib.brotliCompressSync(b, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: b.length } })],
    [file + ".gz", (b) => zlib.gzipSync(b, { level: 9 })],
  ];
  for (const [twin, pack] of twins) {
    const t = fs.existsSync(twin) ? fs.statSync(twin) : null;
    if (t && t.mtimeMs >= st.mtimeMs && HASHED.test(f)) continue;  // same content, same name
    fs.writeFileSync(twin, pack(fs.readFileSync(file)));
  }
}
