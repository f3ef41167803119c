#!/usr/bin/env node
// Writes every character the game may draw, for the page's font subset:
// printable ASCII, Latin-1 and the few typographic marks, plus any other
// character that appears in the game's sources.
//   node web/glyphs.mjs SRC_DIR OUT_FILE
import fs from "node:fs";
import path from "node:path";

const [src, out] = process.argv.slice(2);
if (!src || !out) {
  console.error("glyphs: SRC_DIR OUT_FILE");
  process.exit(2);
}
const chars = new Set();
for (let c = 0x20; c < 0x7f; ++c) chars.add(String.fromCodePoint(c));
for (let c = 0xa0; c <= 0xff; ++c) chars.add(String.fromCodePoint(c));
for (const c of "–—‘’“”•…×→←↑↓★✓") chars.add(c);
(function walk(dir) {
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) walk(p);
    else if (/\.(cpp|h)$/.test(e.name)) for (const c of fs.readFileSync(p, "utf8")) if (c.codePointAt(0) >= 0x20) chars.add(c);
  }
})(src);
fs.writeFileSync(out, [...chars].sort().join(""));
