#include "content/BattleIcons.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/ui/sprites.h"

namespace gh::content {
namespace {

struct Canvas {
  int n;
  std::vector<uint8_t> px;
  explicit Canvas(int size) : n(size), px(static_cast<size_t>(size) * size * 4, 0) {}
  void Set(int x, int y, unsigned rgb) {
    if (x < 0 || y < 0 || x >= n || y >= n) return;
    uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
    p[0] = (rgb >> 16) & 255;
    p[1] = (rgb >> 8) & 255;
    p[2] = rgb & 255;
    p[3] = 255;
  }
};

// Inside tests on the 64-pixel grid, pixel centres.
bool InEllipse(float x, float y, float cx, float cy, float rx, float ry) {
  float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1;
}

bool SkullShape(float x, float y) {
  return InEllipse(x, y, 32, 27, 25, 22) ||
         (x >= 19 && x <= 45 && y >= 36 && y <= 57 && InEllipse(x, y, 32, 46, 15, 13));
}

bool Feature(float x, float y) {
  if (InEllipse(x, y, 22, 29, 7, 8) || InEllipse(x, y, 42, 29, 7, 8)) return true;    // sockets
  if (y >= 37 && y <= 44 && std::abs(x - 32) <= (y - 37) * 0.5f + 0.5f) return true;  // nose
  if (y >= 49 && y <= 56 && (std::abs(x - 27) < 0.8f || std::abs(x - 32) < 0.8f || std::abs(x - 37) < 0.8f))
    return true;                                          // teeth
  return y >= 48.5f && y <= 49.5f && x >= 23 && x <= 41;  // the line of the jaw
}

}  // namespace

// Drawn again at each call (a scene build), so a cleared sprite table gets it back.
Sprite SkullSprite() {
  {
    const int n = 64;
    Canvas c(n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float fx = x + 0.5f, fy = y + 0.5f;
        if (!SkullShape(fx, fy)) {
          // A dark rim around the bone so the skull reads on any panel.
          bool rim = false;
          for (float d : {-2.0f, 2.0f}) rim = rim || SkullShape(fx + d, fy) || SkullShape(fx, fy + d);
          if (rim) c.Set(x, y, 0x2A2A33);
          continue;
        }
        c.Set(x, y, Feature(fx, fy) ? 0x2A2A33 : 0xF0E6D2);
      }
    ui::RegisterSprite("Skull", n, n, std::move(c.px));
  }
  return Sprite{"Skull"};
}

}  // namespace gh::content
