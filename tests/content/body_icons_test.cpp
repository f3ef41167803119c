// Pictures of the 3D bodies: every turret, monster and gun gets one, drawn
// from its battle model, each of its own shape and colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "content/BodyIcons.h"
#include "content/Catalog.h"
#include "content/TurretBodies.h"
#include "platform/engine.h"
#include "platform/render/render.h"
#include "platform/ui/sprites.h"

namespace gh {
namespace {

struct Picture {
  std::string name;
  std::shared_ptr<const ui::SpritePicture> px;
};

// Share of pixels that are mostly opaque.
float Coverage(const ui::SpritePicture& p) {
  int solid = 0;
  for (size_t i = 3; i < p.rgba.size(); i += 4) solid += p.rgba[i] > 128;
  return static_cast<float>(solid) / (p.width * p.height);
}

// RGBA at (u, v) in 0..1 of the picture, nearest pixel.
const uint8_t* At(const ui::SpritePicture& p, float u, float v) {
  int x = std::min(p.width - 1, static_cast<int>(u * p.width));
  int y = std::min(p.height - 1, static_cast<int>(v * p.height));
  return &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
}

// Mean absolute difference over RGBA, 0..255, sampled on a 64 x 64 grid.
float Difference(const ui::SpritePicture& a, const ui::SpritePicture& b) {
  double sum = 0;
  const int n = 64;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const uint8_t *pa = At(a, (x + 0.5f) / n, (y + 0.5f) / n), *pb = At(b, (x + 0.5f) / n, (y + 0.5f) / n);
      for (int c = 0; c < 4; ++c) sum += std::abs(pa[c] - pb[c]);
    }
  return static_cast<float>(sum / (n * n * 4));
}

TEST(BodyPictures, EveryBodyDrawsItsOwnPicture) {
  std::string why;
  if (!render::RenderingAvailable(&why)) GTEST_SKIP() << "no OpenGL context can be created here: " << why;
  Engine engine;
  std::vector<Picture> pictures;
  auto take = [&](Sprite s) {
    ASSERT_TRUE(s) << "no sprite";
    std::string error;
    ASSERT_TRUE(render::RenderIconSprite(s.name, &error)) << error;
    pictures.push_back({s.name, ui::FindSprite(s.name)});
    ASSERT_NE(pictures.back().px, nullptr);
  };
  for (int k = 0; k < content::kTurretKinds; ++k) take(content::TurretPicture(k));
  for (int m = 0; m < static_cast<int>(content::MonsterAssets().size()); ++m) take(content::MonsterPicture(m));
  for (int g = 0; g < 3; ++g) take(content::GunPicture(g));
  take(content::TowerPicture());
  EXPECT_FALSE(content::TurretPicture(content::kTurretKinds));
  EXPECT_FALSE(content::GunPicture(3));
  // Building the pictures leaves nothing behind in the scene.
  int objects = 0;
  engine.ForEachObject([&](GameObject&) { ++objects; });
  EXPECT_EQ(objects, 0);

  for (const Picture& p : pictures) {
    const ui::SpritePicture& px = *p.px;
    EXPECT_GT(Coverage(px), 0.04f) << p.name;  // the long rifle is the thinnest
    EXPECT_EQ(px.rgba[3], 0) << p.name << ": the corner is clear";
  }
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j)
      EXPECT_GT(Difference(*pictures[i].px, *pictures[j].px), 2.0f) << pictures[i].name << " vs " << pictures[j].name;

  // A sheet of all of them, for a person to look at.
  const int n = 256, cols = 8;
  const int rows = static_cast<int>((pictures.size() + cols - 1) / cols);
  std::vector<uint8_t> sheet(static_cast<size_t>(cols * n) * rows * n * 3, 60);
  for (size_t k = 0; k < pictures.size(); ++k) {
    const ui::SpritePicture& px = *pictures[k].px;
    const int ox = static_cast<int>(k % cols) * n, oy = static_cast<int>(k / cols) * n;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const uint8_t* s = At(px, (x + 0.5f) / n, (y + 0.5f) / n);
        uint8_t* d = &sheet[((static_cast<size_t>(oy + y)) * cols * n + ox + x) * 3];
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * s[3] + d[c] * (255 - s[3])) / 255);
      }
  }
  const std::string path = ::testing::TempDir() + "body_pictures.png";
  if (stbi_write_png(path.c_str(), cols * n, rows * n, 3, sheet.data(), cols * n * 3)) RecordProperty("sheet", path);
  ui::ClearSprites();
}

}  // namespace
}  // namespace gh
