/*
 * Picks an unused numbered name in the data folder, has the caller's save function write the
 * picture there, and reports the outcome in a popup.
 */
#include "tools/Screenshots.h"

#include <charconv>
#include <system_error>

#include "shared/TextPopup.h"
#include "platform/files.h"
#include "platform/log.h"

namespace gh {

std::filesystem::path NextScreenshotPath(const std::filesystem::path& dir) {
  const std::string prefix = "screenshot-", suffix = ".png";
  long highest = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // The length test demands at least one character between prefix and suffix, which also keeps
    // the two from overlapping.
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size() - suffix.size();
    long n = 0;
    auto [end, err] = std::from_chars(first, last, n);
    // The whole middle part must be a number: screenshot-7.png counts as 7, while
    // screenshot-7b.png is ignored. With 2 and 7 present the next name gets 8; an empty folder
    // starts at 1.
    if (err == std::errc() && end == last && n > highest) highest = n;
  }
  // Past the highest, and past any name that turns up taken all the same.
  std::filesystem::path path;
  do {
    path = dir / (prefix + std::to_string(++highest) + suffix);
  } while (std::filesystem::exists(path, ec));
  return path;
}

std::string TakeScreenshot(const SaveFn& save) {
  const std::filesystem::path dir = files::PersistentDataPath();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::filesystem::path path = NextScreenshotPath(dir);
  std::string err;
  // An empty save function is treated like a failed save.
  if (!save || !save(path.string(), &err)) {
    Log("Screenshot failed: " + err);
    TextPopup::Show("Screenshot failed");
    return "";
  }
  TextPopup::Show("Screenshot saved: " + path.filename().string());
  return path.string();
}

}  // namespace gh
