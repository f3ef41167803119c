/*
 * Turns text with simple tags into positioned glyphs. ParseRichText cuts the string into spans of
 * one style plus line break markers; LayoutText decodes the spans into items with sizes and
 * advances, wraps each paragraph at spaces, and EmitLine turns each finished line into glyphs,
 * underlines and a vertical position. PlainText and MeasureText reuse the same two passes, so they
 * agree with what is laid out. Items point at spans and placed entries point at items, so neither
 * container may change once the next stage has begun.
 */
#include "platform/ui/richtext.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/render/font.h"
#include "platform/ui/widgets.h"

namespace gh::ui {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Strips quotes as well as spaces, so color="red" and color=red mean the same.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
  return s;
}

// A value starting with # goes to the HTML colour parser; otherwise it must match a name in the
// table, in any case. False makes the caller keep the tag as visible text.
bool ParseColorValue(std::string_view value, glm::vec4* out) {
  std::string v(Trim(value));
  if (!v.empty() && v[0] == '#') return ParseHtmlColor(v, out);
  struct Named {
    const char* name;
    glm::vec4 color;
  };
  static const Named kNames[] = {
      {"black", {0, 0, 0, 1}},         {"white", {1, 1, 1, 1}},
      {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.5f, 0, 1}},     {"purple", {0.63f, 0.13f, 0.94f, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
  };
  std::string lower = Lower(v);
  for (const auto& n : kNames)
    if (lower == n.name) {
      *out = n.color;
      return true;
    }
  return false;
}

// "75%" -> scale 0.75; "1.5em" -> scale 1.5; "40" -> 40 canvas units.
bool ParseSizeValue(std::string_view value, float* scale, float* absolute) {
  std::string v(Trim(value));
  if (v.empty()) return false;
  char* end = nullptr;
  float number = std::strtof(v.c_str(), &end);
  // Written as !(number > 0) so that NaN is refused along with zero and negatives; the upper bound
  // also stops infinity.
  if (end == v.c_str() || !(number > 0) || number > 10000) return false;
  // Whatever follows the number is the unit, with no trimming between them: "40px" is accepted,
  // "40 px" is not.
  std::string unit = Lower(end);
  if (unit == "%") {
    *scale = number / 100.0f;
    *absolute = 0;
  } else if (unit == "em") {
    *scale = number;
    *absolute = 0;
  } else if (unit.empty() || unit == "px") {
    *scale = 1;
    *absolute = number;
  } else {
    return false;
  }
  return true;
}

// Reads one code point at *i, which must be inside the string, and moves *i past it. Malformed
// input gives U+FFFD and moves on by a single byte, so the caller's loop always advances and picks
// up again at the next valid lead byte. Example: E2 82 AC starts with 2, becomes 0x82 after the
// second byte and 0x20AC after the third.
uint32_t DecodeUtf8(std::string_view s, size_t* i) {
  unsigned char c = static_cast<unsigned char>(s[*i]);
  int extra;
  uint32_t cp;
  if (c < 0x80) {
    ++*i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++*i;
    return 0xFFFD;
  }
  // The last continuation byte sits at *i + extra and must lie inside the string; a sequence cut
  // off at the end counts as malformed.
  if (*i + extra >= s.size()) {
    ++*i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[*i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++*i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  *i += extra + 1;
  return cp;
}

// The tags open at the current position. Bold and underline are depth counters, while colours and
// sizes are stacks whose top applies, so closing an inner tag brings the outer value back.
struct Style {
  int bold = 0, underline = 0;
  std::vector<glm::vec4> colors;
  std::vector<std::pair<float, float>> sizes;  // scale, absolute
};

}  // namespace

// Walks the text once, gathering characters in `current` until a tag or line break ends the run.
// For example "a<b>c</b>" gives a plain span "a" and a bold span "c". Tags left open simply apply
// to the end of the text.
std::vector<RichSpan> ParseRichText(std::string_view text) {
  std::vector<RichSpan> spans;
  Style st;
  std::string current;
  auto styled = [&]() {
    RichSpan s;
    s.bold = st.bold > 0;
    s.underline = st.underline > 0;
    if (!st.colors.empty()) {
      s.hasColor = true;
      s.color = st.colors.back();
    }
    if (!st.sizes.empty()) {
      s.sizeScale = st.sizes.back().first;
      s.absoluteSize = st.sizes.back().second;
    }
    return s;
  };
  // Must run before the style changes, because the gathered text belongs to the style in force
  // until now. Empty runs are dropped, so adjacent tags leave no empty spans.
  auto flush = [&]() {
    if (current.empty()) return;
    RichSpan s = styled();
    s.text = std::move(current);
    current.clear();
    spans.push_back(std::move(s));
  };
  // A break is a span of its own with no text, so "a\n\nb" gives four spans: a, break, break, b.
  auto lineBreak = [&]() {
    flush();
    RichSpan s = styled();
    s.lineBreak = true;
    spans.push_back(std::move(s));
  };

  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '\n') {
      lineBreak();
      ++i;
      continue;
    }
    if (c == '\r') {
      ++i;
      continue;
    }
    if (c == '<') {
      size_t close = text.find('>', i + 1);
      size_t nextOpen = text.find('<', i + 1);
      // A '<' followed by another '<' before any '>' is plain text: in "1 < 2 <b>x</b>" the first
      // one is shown and the second still opens bold.
      if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close)) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        std::string name = Lower(tag.substr(0, tag.find('=')));
        std::string_view value =
            tag.find('=') == std::string_view::npos ? std::string_view{} : tag.substr(tag.find('=') + 1);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        bool known = true;
        if (name == "b" && value.empty()) {
          flush();
          ++st.bold;
        } else if (name == "/b") {
          flush();
          // A closing tag without an opening one is ignored; the depth never drops below zero.
          st.bold = std::max(0, st.bold - 1);
        } else if (name == "u" && value.empty()) {
          flush();
          ++st.underline;
        } else if (name == "/u") {
          flush();
          st.underline = std::max(0, st.underline - 1);
        } else if (name == "br" || name == "br/" || name == "br /") {
          lineBreak();
        } else if (name == "color" && !value.empty()) {
          glm::vec4 color;
          if (ParseColorValue(value, &color)) {
            flush();
            st.colors.push_back(color);
          } else {
            known = false;
          }
        } else if (name == "/color") {
          flush();
          if (!st.colors.empty()) st.colors.pop_back();
        } else if (name == "size" && !value.empty()) {
          float scale, absolute;
          if (ParseSizeValue(value, &scale, &absolute)) {
            flush();
            st.sizes.emplace_back(scale, absolute);
          } else {
            known = false;
          }
        } else if (name == "/size") {
          flush();
          if (!st.sizes.empty()) st.sizes.pop_back();
        } else {
          known = false;
        }
        // For an unknown tag or a bad value, only the '<' is added as text below, and the scan
        // goes on with the character after it, so the whole tag appears as written.
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    current.push_back(c);
    ++i;
  }
  flush();
  return spans;
}

std::string PlainText(std::string_view text) {
  std::string out;
  for (const RichSpan& s : ParseRichText(text)) out += s.lineBreak ? std::string("\n") : s.text;
  return out;
}

namespace {

// One character ready for placing, its advance already worked out at its final size.
struct Item {
  uint32_t cp;
  const RichSpan* span;
  float size;
  float advance;
  bool space;
};

// Metrics with a rough stand-in when the font file is missing, so layout
// still gives sizes that scale with the text.
struct Metrics {
  const render::Font* regular = render::Font::Regular();
  const render::Font* bold = render::Font::Bold();
  const render::Font* Face(bool b) const { return b ? bold : regular; }
  float Advance(uint32_t cp, bool b, float size) const {
    const render::Font* f = Face(b);
    return f ? f->Advance(cp, size) : 0.55f * size;
  }
  float Kern(uint32_t l, uint32_t r, bool b, float size) const {
    const render::Font* f = Face(b);
    return f ? f->Kern(l, r, size) : 0;
  }
  // Line metrics come from the regular face even for bold text, so bold words do not shift the
  // baseline.
  float Ascent(float size) const { return regular ? regular->Ascent(size) : 0.93f * size; }
  float Descent(float size) const { return regular ? regular->Descent(size) : 0.24f * size; }
  float Gap(float size) const { return regular ? regular->LineGap(size) : 0; }
};

struct Placed {
  const Item* item;
  float x;
};

// Appends one finished line below those already in `out` and grows the total size. An empty line
// still counts and gets its height from baseSize.
void EmitLine(const std::vector<Placed>& placed, float baseSize, const Metrics& m, float spacing, TextLayout* out) {
  LaidLine line;
  size_t end = placed.size();
  while (end > 0 && placed[end - 1].item->space) --end;  // trailing spaces take no room
  float maxSize = 0;
  // Looks at trailing spaces too: they add no width, but a large one still raises the line's
  // height.
  for (size_t k = 0; k < placed.size(); ++k) maxSize = std::max(maxSize, placed[k].item->size);
  if (maxSize <= 0) maxSize = baseSize;
  line.ascent = m.Ascent(maxSize);
  line.descent = m.Descent(maxSize);
  for (size_t k = 0; k < end; ++k) {
    const Placed& p = placed[k];
    const RichSpan& span = *p.item->span;
    line.width = std::max(line.width, p.x + p.item->advance);
    if (!p.item->space) {
      LaidGlyph g;
      g.codepoint = p.item->cp;
      g.bold = span.bold;
      g.hasColor = span.hasColor;
      g.color = span.color;
      g.size = p.item->size;
      g.x = p.x;
      line.glyphs.push_back(g);
    }
    if (span.underline) {
      float x1 = p.x + p.item->advance;
      LaidUnderline* last = line.underlines.empty() ? nullptr : &line.underlines.back();
      // Extends the last underline while neighbouring items share colour and size, so a phrase
      // gets one stroke, spaces included; a change of either starts a new one.
      if (last && k > 0 && placed[k - 1].item->span->underline && last->hasColor == span.hasColor &&
          last->color == span.color && last->size == p.item->size) {
        last->x1 = x1;
      } else {
        LaidUnderline u;
        u.x0 = p.x;
        u.x1 = x1;
        u.size = p.item->size;
        u.hasColor = span.hasColor;
        u.color = span.color;
        line.underlines.push_back(u);
      }
    }
  }
  if (!out->lines.empty()) {
    const LaidLine& prev = out->lines.back();
    line.top = prev.top + prev.ascent + prev.descent + m.Gap(maxSize) + spacing;
  }
  out->size.x = std::max(out->size.x, line.width);
  out->size.y = line.top + line.ascent + line.descent;
  out->lines.push_back(std::move(line));
}

}  // namespace

TextLayout LayoutText(std::string_view richText, float fontSize, float maxWidth, float lineSpacing) {
  TextLayout layout;
  // Also catches NaN; the result then has no lines at all, unlike empty text at a valid size,
  // which gives one empty line.
  if (!(fontSize > 0)) return layout;
  Metrics m;
  std::vector<RichSpan> spans = ParseRichText(richText);

  // Paragraphs of items, split at forced breaks.
  std::vector<std::vector<Item>> paragraphs(1);
  for (const RichSpan& span : spans) {
    if (span.lineBreak) {
      paragraphs.emplace_back();
      continue;
    }
    // Scales apply to the base font size, not to an enclosing size tag: 50% inside 200% is half of
    // fontSize.
    float size = span.absoluteSize > 0 ? span.absoluteSize : fontSize * span.sizeScale;
    for (size_t i = 0; i < span.text.size();) {
      uint32_t cp = DecodeUtf8(span.text, &i);
      bool space = cp == ' ' || cp == '\t';
      // Tabs are measured as a single space; they do not align to stops.
      if (cp == '\t') cp = ' ';
      paragraphs.back().push_back({cp, &span, size, m.Advance(cp, span.bold, size), space});
    }
  }

  for (const auto& items : paragraphs) {
    std::vector<Placed> line;
    float pen = 0;
    int lastSpace = -1;
    const Item* prev = nullptr;
    // Puts an item at the pen and moves the pen on. It also remembers the latest space on the
    // line, the only place where wrapping may break.
    auto place = [&](const Item& it) {
      float kern = 0;
      // Kerning pairs only make sense within one face at one size, so none is applied across a
      // style change.
      if (prev && prev->span->bold == it.span->bold && prev->size == it.size)
        kern = m.Kern(prev->cp, it.cp, it.span->bold, it.size);
      float x = pen + kern;
      line.push_back({&it, x});
      pen = x + it.advance;
      if (it.space) lastSpace = static_cast<int>(line.size()) - 1;
      prev = &it;
    };
    for (const Item& it : items) {
      // Spaces never trigger a wrap, and a word with no space before it on the line is not split:
      // it runs past maxWidth. A maxWidth of zero or less turns wrapping off.
      if (maxWidth > 0 && !it.space && lastSpace >= 0) {
        float kern = prev ? m.Kern(prev->cp, it.cp, it.span->bold, it.size) : 0;
        if (pen + kern + it.advance > maxWidth + 1e-3f) {
          // Breaks at the last space. With 10-wide glyphs, no kerning and maxWidth 50, "abc def"
          // overflows at e: "abc" is emitted, the space is dropped, and d moves to x 0 before e
          // lands at 10.
          std::vector<Placed> rest(line.begin() + lastSpace + 1, line.end());
          line.resize(lastSpace);
          EmitLine(line, fontSize, m, lineSpacing, &layout);
          line.clear();
          pen = 0;
          lastSpace = -1;
          prev = nullptr;
          // The carried letters are placed afresh, because their old positions and kerning
          // belonged to the line just emitted.
          for (const Placed& r : rest) place(*r.item);
        }
      }
      place(it);
    }
    // Runs for an empty paragraph too, which is how a blank line keeps its height.
    EmitLine(line, fontSize, m, lineSpacing, &layout);
  }
  return layout;
}

glm::vec2 MeasureText(std::string_view richText, float fontSize, float maxWidth, float lineSpacing) {
  return LayoutText(richText, fontSize, maxWidth, lineSpacing).size;
}

}  // namespace gh::ui
