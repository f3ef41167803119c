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

// Where uncaptured lines go; stderr by default. Tools set a quiet sink.
void SetLogSink(std::function<void(std::string_view)> sink);

}  // namespace gh
