#pragma once
// A player's session as text, one action a line:
//   wait S | waithud | tap X Y | tapworld X Z | drag X1 Y1 X2 Y2 S |
//   dragworld X1 Z1 X2 Z2 S (between two ground points, wherever they show) |
//   pinch FACTOR | press NAME | back | shot FILE.png | # comment (also after an action)
// Screen points are pixels with the origin top-left; waits are game seconds,
// real seconds while the game is paused (paused game time would never pass).
// waithud waits until the battle has started and its buttons can be pressed.
// press puts a finger on the widget's centre, and fails when anything else (a
// panel, a popup, an overlay) would take that touch; back is the platform's
// back button (Esc on the desktop).
#include <functional>
#include <string>
#include <vector>

namespace gh {

struct ScriptAction {
  enum class Kind { Wait, WaitHud, Tap, TapWorld, Drag, DragWorld, Pinch, Press, Back, Background, Shot };
  Kind kind;
  float a = 0, b = 0, c = 0, d = 0, seconds = 0;
  std::string text;
  int line = 0;
};

// Parses a script; on failure returns false with "line N: reason".
bool ParseScript(const std::string& source, std::vector<ScriptAction>* out, std::string* error);
bool LoadScript(const std::string& path, std::vector<ScriptAction>* out, std::string* error);

// Plays a script against the running engine, one step per frame.
class ScriptPlayer {
 public:
  using ShotFn = std::function<bool(const std::string& path, std::string* error)>;
  ScriptPlayer(std::vector<ScriptAction> actions, ShotFn shot);
  // Call once per frame before the engine steps. False once an action failed.
  bool Tick();
  bool done() const { return next_ >= actions_.size() && !busy(); }
  const std::string& error() const { return error_; }

 private:
  bool busy() const;
  bool Start(const ScriptAction& a);
  std::vector<ScriptAction> actions_;
  ShotFn shot_;
  size_t next_ = 0;
  // A wait in progress: seconds left, and the clocks when last looked at.
  double waitLeft_ = 0;
  double lastGame_ = 0, lastReal_ = 0;
  // A waithud in progress, and the real time at which it gives up.
  bool waitingHud_ = false;
  double hudDeadline_ = 0;
  int hudLine_ = 0;
  // A drag in progress.
  bool dragging_ = false;
  double dragStart_ = 0;
  ScriptAction drag_{};
  int settleFrames_ = 0;
  std::string error_;
};

}  // namespace gh
