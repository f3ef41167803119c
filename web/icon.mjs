// The home-screen icon, drawn here rather than kept as a binary: a tower on
// its crossroads of field tiles, on the page's dark blue. Everything that
// matters sits inside the middle 80 %, so a round or squircle mask keeps it.
import zlib from "node:zlib";

const CRC = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}
export function encodePng(width, height, rgb) {
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) rgb.copy(rows, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;  // bit depth
  ihdr[9] = 2;  // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", ihdr), chunk("IDAT", zlib.deflateSync(rows, { level: 9 })), chunk("IEND", Buffer.alloc(0)),
  ]);
}

const hex = (h) => [parseInt(h.slice(1, 3), 16), parseInt(h.slice(3, 5), 16), parseInt(h.slice(5, 7), 16)];
const BACK = hex("#16222E"), GRASS = hex("#5E9E48"), GRASS2 = hex("#6FB055"), ROAD = hex("#D9B778");
const STONE = hex("#8C96A3"), STONE_DARK = hex("#6B7480"), GOLD = hex("#F2C14E");

// The colour at (u, v) in 0..1, y down.
function colourAt(u, v) {
  const x = (u - 0.5) / 0.4, y = (v - 0.5) / 0.4;  // -1..1 over the safe middle
  // Tower: a body, a wider top with three merlons, a gold banner.
  if (Math.abs(x) < 0.22 && y > -0.35 && y < 0.45) return Math.abs(x) > 0.14 ? STONE_DARK : STONE;
  if (Math.abs(x) < 0.32 && y > -0.5 && y <= -0.35) return STONE;
  if (y > -0.66 && y <= -0.5 && [-0.24, 0, 0.24].some((m) => Math.abs(x - m) < 0.075)) return STONE;
  if (x > -0.02 && x < 0.04 && y > -0.98 && y <= -0.66) return STONE_DARK;
  if (x >= 0.04 && x < 0.3 && y > -0.98 && y < -0.8) return GOLD;
  // The field: a diamond of tiles with a crossroads through the middle.
  const a = Math.abs(x) + Math.abs(y);
  if (a < 1) {
    if (Math.abs(x) < 0.1 || Math.abs(y) < 0.1) return ROAD;
    return ((Math.floor((x + 1) * 3) + Math.floor((y + 1) * 3)) & 1) ? GRASS : GRASS2;
  }
  return BACK;
}

export function iconPng(size) {
  const rgb = Buffer.alloc(size * size * 3);
  const ss = 4;  // samples a side, for smooth edges
  for (let py = 0; py < size; ++py)
    for (let px = 0; px < size; ++px) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < ss; ++sy)
        for (let sx = 0; sx < ss; ++sx) {
          const c = colourAt((px + (sx + 0.5) / ss) / size, (py + (sy + 0.5) / ss) / size);
          sum[0] += c[0]; sum[1] += c[1]; sum[2] += c[2];
        }
      const o = (py * size + px) * 3;
      for (let k = 0; k < 3; ++k) rgb[o + k] = Math.round(sum[k] / (ss * ss));
    }
  return encodePng(size, size, rgb);
}
