#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

// Developer log lines. Tests capture them through LogCapture.
void Log(std::string_view line);

// While alive, every line logged is also recorded here (and not printed).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;

 private:
  friend void Log(std::string_view line);
  std::vector<std::string> lines_;
  LogCapture* previous_;
};

// Text taken from a file, made safe to print on a terminal: control bytes and
// every byte past ASCII are written as \xNN, a backslash as \\.
inline std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// Where uncaptured lines go; stderr by default. Tools set a quiet sink.
void SetLogSink(std::function<void(std::string_view)> sink);

}  // namespace gh
