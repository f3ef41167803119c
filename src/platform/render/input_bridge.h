#pragma once
// Turns the window's SDL events into engine input: fingers as they are, the
// mouse as finger 0, the wheel as zoom notches, arrow keys as the axes, Escape as
// the back button. Keys the game wants go to a key callback.
#include <functional>
#include <string>

namespace gh::render {

class WindowHost;

class InputBridge {
 public:
  // Receives key names ("Space", "1", "2", "3", "Escape", ...) on key press.
  using KeyHandler = std::function<void(const std::string& key)>;
  explicit InputBridge(WindowHost& host, KeyHandler onKey = {});
  ~InputBridge();
  InputBridge(const InputBridge&) = delete;
  InputBridge& operator=(const InputBridge&) = delete;

 private:
  WindowHost& host_;
  int hook_;
};

}  // namespace gh::render
