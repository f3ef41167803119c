#pragma once
// Screenshots the player takes with F12: numbered files in the data folder,
// never written over, and a short notice on screen.
#include <filesystem>
#include <functional>
#include <string>

namespace gh {

// The next free name in `dir`: one past the highest "screenshot-N.png" there.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& dir);

// Saves the picture with `save` under the next name in the data folder and
// shows where it went; a failure is logged and shown. Returns the path, or ""
// when nothing was saved.
using SaveFn = std::function<bool(const std::string& path, std::string* error)>;
std::string TakeScreenshot(const SaveFn& save);

}  // namespace gh
