/*
 * Steps the engine through a bounded number of equal frames, asking stop before each one.
 */
#include "platform/headless.h"

namespace gh {

void HeadlessHost::RunFor(double seconds, const std::function<bool()>& stop) {
  // Rounds to the nearest frame: 0.99 seconds at 0.1 gives 9.9 + 0.5, cut to 10.
  long frames = static_cast<long>(seconds / dt_ + 0.5);
  for (long i = 0; i < frames; ++i) {
    if (stop && stop()) return;
    Frame();
  }
}

void HeadlessHost::RunUntilGameTime(double gameSeconds, const std::function<bool()>& stop, long maxFrames) {
  for (long i = 0; i < maxFrames; ++i) {
    if (Time::time + 1e-6 >= gameSeconds) return;
    if (stop && stop()) return;
    Frame();
  }
}

}  // namespace gh
