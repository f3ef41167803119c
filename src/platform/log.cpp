/*
 * Sends each line to one place: the current LogCapture if there is one, else the sink, else
 * stderr.
 */
#include "platform/log.h"

#include <cstdio>

namespace gh {
namespace {
LogCapture* g_capture = nullptr;
std::function<void(std::string_view)> g_sink;
}  // namespace

void Log(std::string_view line) {
  if (g_capture) {
    g_capture->lines_.emplace_back(line);
    return;
  }
  if (g_sink) {
    g_sink(line);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

LogCapture::LogCapture() : previous_(g_capture) { g_capture = this; }
// Captures nest like a stack: the newer must be destroyed first, or g_capture would end up
// pointing at a dead one.
LogCapture::~LogCapture() { g_capture = previous_; }

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

void SetLogSink(std::function<void(std::string_view)> sink) { g_sink = std::move(sink); }

}  // namespace gh
