#pragma once
// TrueType faces for UI text (stb_truetype). No GL here: text layout and
// measuring use these metrics in headless runs too.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gh::render {

class Font {
 public:
  // The UI faces, loaded on first use; null (logged once) when the file is missing.
  static const Font* Regular();
  static const Font* Bold();

  static std::unique_ptr<Font> Load(const std::string& path, std::string* error);
  ~Font();

  // Metrics in the units of `size`, which is the em size.
  float Ascent(float size) const { return ascent_ * size; }
  float Descent(float size) const { return descent_ * size; }  // positive, below the baseline
  float LineGap(float size) const { return lineGap_ * size; }
  float Advance(uint32_t codepoint, float size) const;
  float Kern(uint32_t left, uint32_t right, float size) const;

  struct Bitmap {
    int width = 0, height = 0;
    int xoff = 0, yoff = 0;       // top-left corner from the pen on the baseline, y down
    std::vector<uint8_t> pixels;  // one byte of coverage per pixel, top row first
  };
  // Coverage of a glyph at an em size in pixels.
  Bitmap Rasterize(uint32_t codepoint, float pixelSize) const;

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // per unit of em
};

}  // namespace gh::render
