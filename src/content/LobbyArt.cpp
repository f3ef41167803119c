// Pictures of the three biome cards, drawn once at start.
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/LobbyParts.h"
#include "platform/ui/sprites.h"

namespace gh::content {
namespace {

// A small RGBA canvas, four bytes a pixel, top row first. The shapes take positions as fractions
// of the width and height and paint straight over what is there, so a scene is drawn from back to
// front.
struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  Picture(int w, int h) : w(w), h(h), px(static_cast<size_t>(w) * h * 4, 255) {}
  // Drops pixels outside the canvas, which lets the shapes run over the edges without clipping
  // themselves. A painted pixel is always opaque.
  void Set(int x, int y, unsigned rgb) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = (rgb >> 16) & 255;
    p[1] = (rgb >> 8) & 255;
    p[2] = rgb & 255;
    p[3] = 255;
  }
  // Blends each channel by itself and truncates: k = 0 gives a, k = 1 gives b.
  static unsigned Mix(unsigned a, unsigned b, float k) {
    auto c = [&](int s) { return static_cast<unsigned>(((a >> s) & 255) * (1 - k) + ((b >> s) & 255) * k) << s; };
    return c(16) | c(8) | c(0);
  }
  // Sky from top to horizon.
  void Sky(unsigned top, unsigned bottom) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Set(x, y, Mix(top, bottom, static_cast<float>(y) / h));
  }
  // Ground below a wavy line: y = base + amp * sin(x * freq + phase), top row first.
  void Hills(float base, float amp, float freq, float phase, unsigned color) {
    for (int x = 0; x < w; ++x) {
      // With base 0.62 and amp 0.05 on 175 rows the edge wanders between about rows 99 and 117.
      int top = static_cast<int>(h * (base + amp * std::sin(x * freq + phase)));
      for (int y = top; y < h; ++y) Set(x, y, color);
    }
  }
  // The radius is a fraction of the height on both axes, which keeps the disc round on an oblong
  // canvas: r = 0.1 on 200 x 175 gives 17.5 pixels each way.
  void Disc(float cx, float cy, float r, unsigned color) {
    for (int y = static_cast<int>((cy - r) * h); y <= (cy + r) * h; ++y)
      for (int x = static_cast<int>((cx - r) * h); x <= cx * w + r * h; ++x) {
        float dx = x - cx * w, dy = y - cy * h;
        if (dx * dx + dy * dy <= r * r * h * h) Set(x, y, color);
      }
  }
  // An upright triangle (a tree or a pine), apex at (cx, top).
  void Spike(float cx, float top, float bottom, float halfWidth, unsigned color) {
    for (int y = static_cast<int>(top * h); y < bottom * h; ++y) {
      // Grows from 0 at the apex towards 1 at the base, widening the row with it.
      float k = (y - top * h) / ((bottom - top) * h);
      int half = static_cast<int>(halfWidth * w * k);
      for (int x = static_cast<int>(cx * w) - half; x <= cx * w + half; ++x) Set(x, y, color);
    }
  }
  void Box(float x0, float y0, float x1, float y1, unsigned color) {
    for (int y = static_cast<int>(y0 * h); y < y1 * h; ++y)
      for (int x = static_cast<int>(x0 * w); x < x1 * w; ++x) Set(x, y, color);
  }
};

}  // namespace

void RegisterCardPictures() {
  // One name stands for the whole set: "Grasslands" is registered together with the others, so
  // finding it means all four are there.
  if (ui::FindSprite("Grasslands")) return;
  {
    // The mark on every level entry: a small flag.
    Picture p(48, 48);
    // Clears the opaque white of the constructor, alpha included, so the flag has a transparent
    // surround.
    for (auto& v : p.px) v = 0;
    p.Box(0.22f, 0.12f, 0.3f, 0.9f, 0xDCDDE1);
    p.Box(0.3f, 0.12f, 0.8f, 0.46f, 0xFFD24A);
    ui::RegisterSprite("LevelIcon", p.w, p.h, std::move(p.px));
  }
  {
    Picture p(200, 175);
    p.Sky(0x6EC6FF, 0xCDEFFF);
    p.Disc(0.8f, 0.2f, 0.1f, 0xFFE066);
    p.Hills(0.62f, 0.05f, 0.05f, 0, 0x5DBB4A);
    p.Hills(0.74f, 0.04f, 0.08f, 1.5f, 0x3F9A38);
    for (float x : {0.18f, 0.34f, 0.62f}) {
      p.Box(x - 0.012f, 0.6f, x + 0.012f, 0.72f, 0x6B4A2A);
      p.Disc(x, 0.55f, 0.09f, 0x2E7D32);
    }
    ui::RegisterSprite("Grasslands", p.w, p.h, std::move(p.px));
  }
  {
    Picture p(200, 175);
    p.Sky(0x7C9CC0, 0xE3ECF5);
    p.Hills(0.58f, 0.06f, 0.04f, 2, 0xF4F8FC);
    p.Hills(0.76f, 0.03f, 0.07f, 0.5f, 0xDDE8F2);
    for (float x : {0.15f, 0.3f, 0.7f, 0.86f}) {
      p.Box(x - 0.01f, 0.66f, x + 0.01f, 0.74f, 0x4A3A2A);
      p.Spike(x, 0.38f, 0.68f, 0.07f, 0x1F5A3A);
      // The snow cap shares the tree's apex. At its lower edge, 0.46, the tree is 0.07 * 0.08 /
      // 0.30 = 0.019 wide to each side, so a cap of 0.02 just covers the tip.
      p.Spike(x, 0.38f, 0.46f, 0.02f, 0xFFFFFF);
    }
    ui::RegisterSprite("Snowlands", p.w, p.h, std::move(p.px));
  }
  {
    Picture p(200, 175);
    p.Sky(0xF2A65A, 0xFFE3A8);
    p.Disc(0.25f, 0.25f, 0.12f, 0xFFF1C0);
    p.Hills(0.6f, 0.07f, 0.035f, 0.8f, 0xE8B867);
    p.Hills(0.75f, 0.05f, 0.06f, 2.5f, 0xD49A4A);
    p.Box(0.7f, 0.45f, 0.73f, 0.72f, 0x3F7A3A);
    // Each arm is a level piece that touches the stem and an upright one at its outer end; the two
    // overlap at the corner.
    p.Box(0.66f, 0.52f, 0.7f, 0.55f, 0x3F7A3A);
    p.Box(0.66f, 0.46f, 0.68f, 0.55f, 0x3F7A3A);
    p.Box(0.73f, 0.56f, 0.77f, 0.59f, 0x3F7A3A);
    p.Box(0.75f, 0.5f, 0.77f, 0.59f, 0x3F7A3A);
    ui::RegisterSprite("Dunes", p.w, p.h, std::move(p.px));
  }
}

}  // namespace gh::content
