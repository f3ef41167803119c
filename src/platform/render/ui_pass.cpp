// The UI pass: every active canvas's widgets as batched quads, text from the
// glyph atlas, sprites as textures.
#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/render/font.h"
#include "platform/render/renderer_internal.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/richtext.h"
#include "platform/ui/sprites.h"
#include "platform/ui/widgets.h"

namespace gh::render {
namespace {
// Walks the active canvases and turns their widgets into screen-space quads, back to front. DrawUi
// sorts the outermost canvases, sets the GL state and points ui_ at the frame; DrawUiNode then
// recurses through each tree, fetching layouts, glyphs and textures from their caches and passing
// every piece to PushQuad. Quads collect in uiVertices_ until the texture changes, the batch
// fills, the atlas restarts or the walk ends, when FlushUi draws them. boundTexture_ must match
// the real GL binding throughout, so helpers that bind another texture bind it back.
constexpr size_t kMaxUiQuadsPerBatch = 16384;
}  // namespace

CanvasMapping CanvasMappingFor(glm::ivec2 screen) {
  CanvasMapping m;
  // A screen with no area gets the default mapping, and no scale is computed for it.
  if (screen.x <= 0 || screen.y <= 0) return m;
  m.scale = ui::CanvasScaleFor(screen).scale;
  m.offset = glm::vec2(0);
  return m;
}

void Renderer::DrawUi(int width, int height) {
  if (!Engine::Exists()) return;
  std::vector<std::pair<int, const GameObject*>> roots;
  Engine::Get().ForEachObject([&](GameObject& obj) {
    if (obj.destroyed() || !obj.GetComponent<ui::Canvas>() || !obj.activeInHierarchy()) return;
    // A canvas inside another canvas is drawn as part of the outer one.
    for (const Transform* t = obj.transform.parent(); t; t = t->parent())
      if (t->gameObject->GetComponent<ui::Canvas>()) return;
    roots.emplace_back(obj.GetComponent<ui::Canvas>()->sortOrder, &obj);
  });
  if (roots.empty()) return;
  // Stable, so canvases with equal sortOrder keep the order in which the engine visited them.
  std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  ui::CanvasScreen layout({width, height});
  UiFrame frame{CanvasMappingFor({width, height}), width, height};
  // Points at a local, so it is cleared again before this function returns.
  ui_ = &frame;
  // Overlap is settled by draw order alone: later quads cover earlier ones.
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5 over 1 gives
  // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::UseProgram(uiProgram_);
  gl::Uniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
  gl::Uniform1i(uTex_, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  // Reset together with the real binding, since whatever drew before may have left another texture
  // bound.
  boundTexture_ = 0;
  gl::BindTexture(GL_TEXTURE_2D, 0);
  uiVertices_.clear();

  for (const auto& [order, root] : roots) {
    float alpha = 1;
    // Starts at the parent because DrawUiNode applies the root's own group; starting at the root
    // would count it twice.
    for (const Transform* t = root->transform.parent(); t; t = t->parent())
      if (auto* g = t->gameObject->GetComponent<ui::UIGroup>()) alpha *= g->alpha;
    DrawUiNode(*root, alpha);
  }
  // The last batch has to go out while blending is still on.
  FlushUi();
  ui_ = nullptr;
  gl::Disable(GL_BLEND);
  gl::Enable(GL_DEPTH_TEST);
}

// Draws the object's own components in order, then its children on top. alpha is the product of
// the groups above, and ui_ must be set. An object without a RectTransform draws nothing itself,
// but its children are still visited.
void Renderer::DrawUiNode(const GameObject& obj, float alpha) {
  if (obj.destroyed()) return;
  if (auto* g = obj.GetComponent<ui::UIGroup>()) alpha *= g->alpha;
  if (alpha <= 0.002f) return;  // an invisible group hides everything under it
  const CanvasMapping& map = ui_->map;
  if (auto* rt = obj.GetComponent<ui::RectTransform>()) {
    ui::Rect rect = rt->WorldRect();
    glm::vec2 smin = map.ToScreen(rect.min), smax = map.ToScreen(rect.max);
    // A mirrored rectangle can arrive with its corners swapped; ordering them keeps the half sizes
    // from going negative.
    if (smin.x > smax.x) std::swap(smin.x, smax.x);
    if (smin.y > smax.y) std::swap(smin.y, smax.y);
    glm::vec2 center = (smin + smax) * 0.5f, half = (smax - smin) * 0.5f;
    for (const auto& comp : obj.components()) {
      Component* c = comp.get();
      if (auto* img = dynamic_cast<ui::Image*>(c)) {
        glm::vec4 color = img->color;
        color.a *= alpha;
        if (color.a <= 0 || half.x <= 0 || half.y <= 0) continue;
        float amount = img->fillMethod == ui::Image::Fill::None ? 1.0f : std::clamp(img->fillAmount, 0.0f, 1.0f);
        if (amount <= 0) continue;
        glm::vec2 qmin = smin, qmax = smax, uv0(0, 1), uv1(1, 0);  // sprite rows run top down
        // The quad and its texture range are cut by the same share, so the sprite is uncovered
        // rather than squeezed: 0.25 of a 200 pixel width draws 50 pixels with u from 0 to 0.25.
        // Vertical fill grows from the bottom, where v is 1, so 0.25 shows v from 1 to 0.75.
        if (img->fillMethod == ui::Image::Fill::Horizontal) {
          qmax.x = smin.x + (smax.x - smin.x) * amount;
          uv1.x = amount;
        } else if (img->fillMethod == ui::Image::Fill::Vertical) {
          qmax.y = smin.y + (smax.y - smin.y) * amount;
          uv1.y = 1 - amount;
        }
        bool radial = img->fillMethod == ui::Image::Fill::Radial && amount < 1;
        // A sprite that yields no texture gives 0, and the image is then drawn as a plain coloured
        // rectangle.
        GLuint tex = img->sprite ? TextureForSprite(img->sprite.name) : 0;
        // Limited to half the shorter side: a 100 by 40 pixel rectangle asking for 30 gets 20,
        // which makes a pill.
        float radius = std::min(std::max(img->cornerRadius, 0.0f) * map.scale, std::min(half.x, half.y));
        // The centre and half size are those of the whole rectangle even when the quad is cut, so
        // a partial fill keeps the full shape's rounded corners and ends in a straight edge.
        PushQuad(qmin, qmax, uv0, uv1, color, center, half, radius, radial ? 1.0f : 0.0f, amount, tex ? 2.0f : 0.0f,
                 tex);
      } else if (auto* slider = dynamic_cast<ui::Slider*>(c); slider && slider->drawn) {
        // Track, fill up to the value, knob on the value: all rounded.
        const float range = slider->maxValue - slider->minValue;
        // Works for a reversed range too: from 10 to 0, value 5 gives -5 / -10 = 0.5. A zero range
        // counts as empty instead of dividing by zero.
        const float k = range != 0 ? std::clamp((slider->value() - slider->minValue) / range, 0.0f, 1.0f) : 0.0f;
        const float r = std::min(half.x, half.y);
        glm::vec4 track = slider->trackColor, fill = slider->fillColor, knob = slider->knobColor;
        track.a *= alpha;
        fill.a *= alpha;
        knob.a *= alpha;
        if (track.a > 0 && half.x > 0 && half.y > 0)
          PushQuad(smin, smax, {0, 0}, {0, 0}, track, center, half, r, 0, 1, 0, 0);
        const float x = smin.x + (smax.x - smin.x) * k;
        if (fill.a > 0 && x - smin.x > 0.5f) {
          // Unlike an image's fill, this one is a shape of its own, rounded at both ends, with the
          // radius held to half its width while it is short.
          glm::vec2 fmax(x, smax.y);
          PushQuad(smin, fmax, {0, 0}, {0, 0}, fill, (smin + fmax) * 0.5f, (fmax - smin) * 0.5f,
                   std::min(r, (fmax.x - smin.x) * 0.5f), 0, 1, 0, 0);
        }
        // Half the knob's width. With no knobSize set, it is 1.6 times the track's height across:
        // a 20 pixel track gives 32, so 16 here.
        const float side = (slider->knobSize > 0 ? slider->knobSize * map.scale : (smax.y - smin.y) * 1.6f) * 0.5f;
        if (knob.a > 0 && side > 0) {
          // A radius equal to the half size makes the square a circle. It is centred on the value,
          // so at either end half of it hangs outside the rectangle.
          const glm::vec2 kc(x, center.y), kh(side);
          PushQuad(kc - kh, kc + kh, {0, 0}, {0, 0}, knob, kc, kh, side, 0, 1, 0, 0);
        }
      } else if (auto* bar = dynamic_cast<ui::ProgressBar*>(c)) {
        glm::vec4 back = bar->backColor, fill = bar->fillColor;
        back.a *= alpha;
        fill.a *= alpha;
        if (back.a > 0) PushQuad(smin, smax, {0, 0}, {0, 0}, back, center, half, 0, 0, 1, 0, 0);
        // A maximum of zero or less shows an empty bar.
        float f = bar->maximum > 0 ? std::clamp(bar->current / bar->maximum, 0.0f, 1.0f) : 0.0f;
        if (f > 0 && fill.a > 0)
          PushQuad(smin, {smin.x + (smax.x - smin.x) * f, smax.y}, {0, 0}, {0, 0}, fill, center, half, 0, 0, 1, 0, 0);
      } else if (auto* label = dynamic_cast<ui::Label*>(c)) {
        if (label->text.empty() || label->color.a * alpha <= 0 || label->fontSize <= 0) continue;
        // Glyphs keep their font size whatever the scale, so a panel folded to
        // nothing would still show its text: draw none, as for its pictures.
        const glm::vec3 scale = obj.transform.lossyScale();
        if (std::abs(scale.x) < 1e-3f || std::abs(scale.y) < 1e-3f) continue;
        float wrap = label->wrapWidth > 0 ? label->wrapWidth : rect.size().x > 1 ? std::abs(rect.size().x) : 0.0f;
        const ui::TextLayout& layout = LayoutFor(*label, wrap);
        // Lines stack from a top edge that centres the block in the rectangle.
        float top = rect.center().y + layout.size.y * 0.5f;
        for (const ui::LaidLine& line : layout.lines) {
          float left = label->align == ui::Label::Align::Left    ? rect.min.x
                       : label->align == ui::Label::Align::Right ? rect.max.x - line.width
                                                                 : rect.center().x - line.width * 0.5f;
          float baseline = top - line.top - line.ascent;
          // Rounded once per line, so all its glyphs stand on the same whole pixel row.
          float baselinePx = std::round(map.ToScreen({0, baseline}).y);
          for (const ui::LaidGlyph& g : line.glyphs) {
            int px = static_cast<int>(std::lround(g.size * map.scale));
            if (px < 1) continue;
            // Rasterized at the size it has on screen, up to 400 pixels, so that glyphs map one to
            // one onto pixels.
            const Glyph* glyph = GlyphFor(g.bold, g.codepoint, std::min(px, 400));
            // Blank glyphs such as spaces have no bitmap; the layout has already allowed for their
            // advance.
            if (!glyph || glyph->width == 0) continue;
            // A colour from the markup replaces the label's, but the label's alpha still fades it:
            // 0.5 of 0.5 gives 0.25.
            glm::vec4 color = g.hasColor ? glm::vec4(glm::vec3(g.color), g.color.a * label->color.a) : label->color;
            color.a *= alpha;
            float penX = std::round(map.ToScreen({left + g.x, 0}).x);
            // yoff runs downward from the baseline to the bitmap's top, while the screen's y runs
            // up. With baseline 100, yoff -12 and height 15, the quad spans 97 to 112.
            glm::vec2 gmin(penX + glyph->xoff, baselinePx - glyph->yoff - glyph->height);
            glm::vec2 gmax(gmin.x + glyph->width, baselinePx - glyph->yoff);
            // The v coordinates are swapped because the bitmap's first row is its top.
            PushQuad(gmin, gmax, {glyph->uv0.x, glyph->uv1.y}, {glyph->uv1.x, glyph->uv0.y}, color,
                     (gmin + gmax) * 0.5f, (gmax - gmin) * 0.5f, 0, 0, 1, 1.0f, atlas_);
          }
          for (const ui::LaidUnderline& u : line.underlines) {
            glm::vec4 color = u.hasColor ? glm::vec4(glm::vec3(u.color), u.color.a * label->color.a) : label->color;
            color.a *= alpha;
            // At least one pixel, so small text keeps its line: size 20 at scale 1 gives 1.4,
            // rounded to 1, placed 2 pixels under the baseline.
            float thick = std::max(1.0f, std::round(u.size * 0.07f * map.scale));
            float y = baselinePx - std::round(u.size * 0.12f * map.scale);
            glm::vec2 umin(map.ToScreen({left + u.x0, 0}).x, y - thick), umax(map.ToScreen({left + u.x1, 0}).x, y);
            PushQuad(umin, umax, {0, 0}, {0, 0}, color, (umin + umax) * 0.5f, (umax - umin) * 0.5f, 0, 0, 1, 0, 0);
          }
        }
      }
    }
  }
  for (Transform* child : obj.transform.children())
    if (child->gameObject->activeSelf()) DrawUiNode(*child->gameObject, alpha);
}

// Cached by the label's address and checked against every input of the layout, so a new label at
// an old address cannot get the wrong text. The reference stays good while the entry is in
// laidTexts_.
const ui::TextLayout& Renderer::LayoutFor(const ui::Label& label, float wrap) {
  LaidText& t = laidTexts_[&label];
  // usedFrame is 0 in an entry just created, which forces its first layout even if the other
  // fields happen to match.
  if (t.usedFrame == 0 || t.text != label.text || t.fontSize != label.fontSize || t.wrap != wrap ||
      t.lineSpacing != label.lineSpacing) {
    t.text = label.text;
    t.fontSize = label.fontSize;
    t.wrap = wrap;
    t.lineSpacing = label.lineSpacing;
    t.layout = ui::LayoutText(label.text, label.fontSize, wrap, label.lineSpacing);
  }
  t.usedFrame = frame_;
  return t.layout;
}

void Renderer::PushQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, glm::vec2 center,
                        glm::vec2 halfSize, float radius, float radial, float amount, float kind, GLuint texture) {
  // Plain quads never sample, so they join whatever batch is open; a panel between two labels does
  // not split it. For the rest, queued quads must be drawn before the binding changes under them.
  if (kind > 0.5f && texture != boundTexture_) {
    FlushUi();
    gl::BindTexture(GL_TEXTURE_2D, texture);
    boundTexture_ = texture;
  }
  if (uiVertices_.size() / 4 >= kMaxUiQuadsPerBatch) FlushUi();
  UiVertex v{};
  ToBytes(color, v.color);
  v.shape[2] = halfSize.x;
  v.shape[3] = halfSize.y;
  v.params[0] = radius;
  v.params[1] = radial;
  v.params[2] = amount;
  v.params[3] = kind;
  // Counter-clockwise from the bottom left, the order FlushUi's index pattern expects.
  const glm::vec2 corners[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
  const glm::vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
  for (int k = 0; k < 4; ++k) {
    v.x = corners[k].x;
    v.y = corners[k].y;
    v.u = uvs[k].x;
    v.v = uvs[k].y;
    // Interpolated across the quad, this gives each pixel its offset from the shape's centre,
    // which the rounding and radial tests use.
    v.shape[0] = corners[k].x - center.x;
    v.shape[1] = corners[k].y - center.y;
    uiVertices_.push_back(v);
  }
}

void Renderer::FlushUi() {
  if (uiVertices_.empty()) return;
  size_t quads = uiVertices_.size() / 4;
  // Bound first because the index buffer binding belongs to the vertex array: both the upload
  // below and the draw reach it that way.
  gl::BindVertexArray(uiVao_);
  // The pattern is the same for every batch, so the indices are rebuilt only when a batch outgrows
  // them. Quad 2 starts at vertex 8 and gets 8, 9, 10 and 8, 10, 11.
  if (quads > uiIndexQuads_) {
    size_t want = std::max(quads, static_cast<size_t>(1024));
    std::vector<uint32_t> idx(want * 6);
    for (size_t q = 0; q < want; ++q) {
      uint32_t b = static_cast<uint32_t>(q * 4);
      uint32_t* o = &idx[q * 6];
      o[0] = b;
      o[1] = b + 1;
      o[2] = b + 2;
      o[3] = b;
      o[4] = b + 2;
      o[5] = b + 3;
    }
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(uint32_t), idx.data(), GL_STATIC_DRAW);
    uiIndexQuads_ = want;
  }
  gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, uiVertices_.size() * sizeof(UiVertex), uiVertices_.data(), GL_STREAM_DRAW);
  gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  gl::BindVertexArray(0);
  ++stats_.uiDrawCalls;
  uiVertices_.clear();
}

// Returns null without a font or for a glyph too big for the atlas. The pointer may die at the
// next call, which can clear the cache, so use it before asking for another.
const Renderer::Glyph* Renderer::GlyphFor(bool bold, uint32_t codepoint, int pixelSize) {
  // Sizes up to 400 need 9 bits, so size and weight stay well below the codepoint at bit 24. Bold
  // at 20 pixels gives low bits 41.
  uint64_t key = (static_cast<uint64_t>(codepoint) << 24) | (static_cast<uint64_t>(pixelSize) << 1) | (bold ? 1 : 0);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second.get();
  const Font* font = bold ? Font::Bold() : Font::Regular();
  if (!font) return nullptr;
  Font::Bitmap bm = font->Rasterize(codepoint, static_cast<float>(pixelSize));
  auto g = std::make_unique<Glyph>();
  g->width = bm.width;
  g->height = bm.height;
  g->xoff = bm.xoff;
  g->yoff = bm.yoff;
  if (bm.width > 0) {
    // The 2 covers the starting offset of 1 and the gap after the glyph, so whatever passes fits
    // an emptied atlas.
    if (bm.width + 2 > kAtlasSize || bm.height + 2 > kAtlasSize) return nullptr;
    // Glyphs fill rows from left to right: at x 1000 a 30 pixel glyph would reach 1031, so it
    // opens a new row below the tallest one in this row.
    if (atlasX_ + bm.width + 1 > kAtlasSize) {
      atlasX_ = 1;
      atlasY_ += atlasRow_ + 1;
      atlasRow_ = 0;
    }
    if (atlasY_ + bm.height + 1 > kAtlasSize) {
      // Full: draw what uses the old glyphs, then start the atlas over.
      FlushUi();
      glyphs_.clear();
      // Cleared so that old pixels do not show in the gaps around new glyphs.
      std::vector<uint8_t> zero(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
      gl::BindTexture(GL_TEXTURE_2D, atlas_);
      gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
      gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasSize, kAtlasSize, GL_RED, GL_UNSIGNED_BYTE, zero.data());
      gl::BindTexture(GL_TEXTURE_2D, boundTexture_);
      atlasX_ = atlasY_ = 1;
      atlasRow_ = 0;
    }
    gl::BindTexture(GL_TEXTURE_2D, atlas_);
    // Rows are tightly packed single bytes; with GL's default alignment of 4, a 13 pixel row would
    // be read as 16.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, atlasX_, atlasY_, bm.width, bm.height, GL_RED, GL_UNSIGNED_BYTE,
                      bm.pixels.data());
    // Quads still queued expect their own texture, so the binding goes back to it.
    gl::BindTexture(GL_TEXTURE_2D, boundTexture_);
    g->uv0 = glm::vec2(atlasX_, atlasY_) / static_cast<float>(kAtlasSize);
    g->uv1 = glm::vec2(atlasX_ + bm.width, atlasY_ + bm.height) / static_cast<float>(kAtlasSize);
    atlasX_ += bm.width + 1;
    atlasRow_ = std::max(atlasRow_, bm.height);
  }
  const Glyph* raw = g.get();
  glyphs_[key] = std::move(g);
  return raw;
}

// Returns 0 when no picture is found. Textures are cached by picture address, which may be reused
// once a picture is freed, so the weak pointer must still lead to this same picture; otherwise the
// old texture is deleted and a new one made.
GLuint Renderer::TextureForSprite(const char* name) {
  auto picture = ui::FindSprite(name ? name : "");
  if (!picture) return 0;
  auto it = sprites_.find(picture.get());
  if (it != sprites_.end() && it->second->source.lock() == picture) return it->second->texture;
  if (it != sprites_.end()) {
    gl::DeleteTextures(1, &it->second->texture);
    sprites_.erase(it);
  }
  auto st = std::make_unique<SpriteTexture>();
  st->source = picture;
  gl::GenTextures(1, &st->texture);
  gl::BindTexture(GL_TEXTURE_2D, st->texture);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture->rgba.data());
  // Only one level is uploaded, and GL's default minifying filter expects mipmaps, without which
  // the texture would be incomplete.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Keeps linear filtering at an edge from blending in the opposite side.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::BindTexture(GL_TEXTURE_2D, boundTexture_);
  GLuint tex = st->texture;
  sprites_[picture.get()] = std::move(st);
  return tex;
}

}  // namespace gh::render
