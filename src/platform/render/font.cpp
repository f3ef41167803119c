/*
 * Reads TrueType files and answers measuring and drawing requests through stb_truetype. Load keeps
 * the whole file in memory and stores vertical metrics per em, so a query just multiplies by the
 * wanted size. Glyph numbers, advances and kerning are cached as characters first appear, even
 * from const methods, and the caches have no lock. Rasterize uses the cached glyph number but
 * draws a new bitmap on each call.
 */
#include "platform/render/font.h"

#include <cstdio>
#include <unordered_map>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/log.h"

namespace gh::render {
namespace {
constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// *out is replaced only when the whole file was read without an error.
bool ReadFile(const std::string& path, std::vector<unsigned char>* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<unsigned char> data;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (ok) *out = std::move(data);
  return ok;
}

// *tried is set before loading, so a face that fails is logged once and stays null.
const Font* LoadOnce(const char* path, bool* tried, std::unique_ptr<Font>* slot) {
  if (!*tried) {
    *tried = true;
    std::string error;
    *slot = Font::Load(path, &error);
    if (!*slot) Log("UI font not available: " + error);
  }
  return slot->get();
}
}  // namespace

struct Font::Impl {
  // info points into these bytes, so they must stay in place and unchanged while the face is in
  // use.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float emScale = 0;                                                   // font units to one em
  mutable std::unordered_map<uint32_t, std::pair<int, float>> glyphs;  // codepoint -> glyph, advance per em
  mutable std::unordered_map<uint64_t, float> kerning;                 // codepoint pair -> per em

  // A character the face lacks gets glyph 0, the missing-glyph shape, and is cached like the rest.
  // The returned reference survives later insertions, as unordered_map does not move its elements.
  const std::pair<int, float>& Glyph(uint32_t cp) const {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &lsb);
    return glyphs.emplace(cp, std::make_pair(index, advance * emScale)).first->second;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  std::unique_ptr<Font> font(new Font());
  Impl& im = *font->impl_;
  if (!ReadFile(path, &im.data)) {
    if (error) *error = "cannot read font file " + path;
    return nullptr;
  }
  int offset = stbtt_GetFontOffsetForIndex(im.data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&im.info, im.data.data(), offset)) {
    if (error) *error = "not a usable TrueType font: " + path;
    return nullptr;
  }
  // One over the units per em: in a 2048-unit face an advance of 1024 becomes 0.5 em, or 8 at size
  // 16.
  im.emScale = stbtt_ScaleForMappingEmToPixels(&im.info, 1.0f);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&im.info, &ascent, &descent, &gap);
  font->ascent_ = ascent * im.emScale;
  // The font's descent is negative below the baseline; the sign is turned to give a positive
  // distance.
  font->descent_ = -descent * im.emScale;
  font->lineGap_ = gap * im.emScale;
  return font;
}

const Font* Font::Regular() {
  static bool tried = false;
  static std::unique_ptr<Font> font;
  return LoadOnce(kRegularPath, &tried, &font);
}

const Font* Font::Bold() {
  static bool tried = false;
  static std::unique_ptr<Font> font;
  const Font* bold = LoadOnce(kBoldPath, &tried, &font);
  // Can still be null when the regular face is missing too.
  return bold ? bold : Regular();
}

float Font::Advance(uint32_t codepoint, float size) const { return impl_->Glyph(codepoint).second * size; }

// The left character fills the key's upper half, so AV and VA are separate entries. Pairs without
// kerning are cached as 0.
float Font::Kern(uint32_t left, uint32_t right, float size) const {
  if (!impl_->info.kern && !impl_->info.gpos) return 0;
  // Pair lookups walk the font's tables: labels are laid out every frame, so keep them.
  uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
  auto it = impl_->kerning.find(key);
  if (it == impl_->kerning.end()) {
    int a = impl_->Glyph(left).first, b = impl_->Glyph(right).first;
    it = impl_->kerning.emplace(key, stbtt_GetGlyphKernAdvance(&impl_->info, a, b) * impl_->emScale).first;
  }
  return it->second * size;
}

Font::Bitmap Font::Rasterize(uint32_t codepoint, float pixelSize) const {
  Bitmap bm;
  int glyph = impl_->Glyph(codepoint).first;
  float scale = impl_->emScale * pixelSize;
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  // The box is relative to the pen with y down: y0 = -12 and y1 = 3 give yoff -12 and height 15.
  bm.xoff = x0;
  bm.yoff = y0;
  bm.width = x1 - x0;
  bm.height = y1 - y0;
  // A space, for one, has no outline: it returns without pixels.
  if (bm.width <= 0 || bm.height <= 0) {
    bm.width = bm.height = 0;
    return bm;
  }
  bm.pixels.assign(static_cast<size_t>(bm.width) * bm.height, 0);
  stbtt_MakeGlyphBitmap(&impl_->info, bm.pixels.data(), bm.width, bm.height, bm.width, scale, scale, glyph);
  return bm;
}

}  // namespace gh::render
