#pragma once
// Rich text of labels: <b>, <u>, <color=#RRGGBB[AA]> (or a colour name),
// <size=75%> or <size=40>, <br> and '\n'. Tags that are not understood stay in
// the text as typed; closing tags without an opening one are dropped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace gh::ui {

// A piece of text in one style. `lineBreak` spans carry no text.
struct RichSpan {
  std::string text;  // UTF-8
  bool bold = false;
  bool underline = false;
  bool hasColor = false;
  glm::vec4 color{1};
  float sizeScale = 1;     // times the label's font size (percent sizes)
  float absoluteSize = 0;  // canvas units, when > 0 (overrides sizeScale)
  bool lineBreak = false;
};

std::vector<RichSpan> ParseRichText(std::string_view text);
// The text without its tags, line breaks as '\n'.
std::string PlainText(std::string_view text);

// Text laid out in canvas units. x runs from the line's left edge; lines
// stack from the block's top.
struct LaidGlyph {
  uint32_t codepoint = 0;
  bool bold = false;
  bool hasColor = false;
  glm::vec4 color{1};
  float size = 0;  // em size
  float x = 0;     // pen position on the baseline
};
struct LaidUnderline {
  float x0 = 0, x1 = 0;
  float size = 0;  // em size of the underlined text
  bool hasColor = false;
  glm::vec4 color{1};
};
struct LaidLine {
  float width = 0;    // without trailing spaces
  float top = 0;      // from the block's top down to the line's top
  float ascent = 0;   // line top to baseline
  float descent = 0;  // baseline to line bottom
  std::vector<LaidGlyph> glyphs;
  std::vector<LaidUnderline> underlines;
};
struct TextLayout {
  std::vector<LaidLine> lines;
  glm::vec2 size{0};  // widest line, total height
};

// Breaks lines at '\n'/<br> and, when maxWidth > 0, between words so that no
// line is wider than maxWidth (a single word wider than that stays whole).
// `lineSpacing` canvas units are added between lines.
TextLayout LayoutText(std::string_view richText, float fontSize, float maxWidth = 0, float lineSpacing = 0);
// Width and height of the laid-out text in canvas units.
glm::vec2 MeasureText(std::string_view richText, float fontSize, float maxWidth = 0, float lineSpacing = 0);

}  // namespace gh::ui
