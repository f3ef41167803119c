/*
 * Reads a small line-based script and plays it back as finger input, waits, back presses and
 * screenshots. ParseScript turns the text into ScriptActions, rejecting the whole script at the
 * first bad line. ScriptPlayer::Tick, meant to be called once per frame, first carries on whatever
 * is in progress (a drag, settling frames, a wait, a wait for the battle) and starts further
 * actions only when none of these is left. Start begins one action and sets the state that later
 * ticks work off. After an error the player stays stopped.
 */
#include "tools/Script.h"

#include "platform/engine.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/BackButton.h"
#include "battle/GameManager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/event_system.h"
#include "tools/Limits.h"

namespace gh {
namespace {
constexpr int kScriptFinger = 0;
// Real seconds a waithud waits for the battle before the script gives up.
constexpr double kHudPatience = 120;

bool HudUp() {
  GameManager* gm = GameManager::instance.get();
  return gm && gm->isSetUp() && !gm->levelEnding() && gm->gameObject->activeInHierarchy();
}

// Wants exactly count finite numbers: too few, a word, or anything left over fails. With count 0
// it just checks that the verb has no arguments.
bool Numbers(std::istringstream& in, int count, float* out) {
  for (int i = 0; i < count; ++i)
    if (!(in >> out[i]) || !std::isfinite(out[i])) return false;
  std::string rest;
  return !(in >> rest);
}
}  // namespace

// On failure, out still holds the actions read before the bad line, so callers must go by the
// return value.
bool ParseScript(const std::string& source, std::vector<ScriptAction>* out, std::string* error) {
  std::istringstream lines(source);
  std::string line;
  int number = 0;
  out->clear();
  while (std::getline(lines, line)) {
    ++number;
    // A comment runs from a '#' at the start or after a blank to the line's end.
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
        // The blank rule lets a widget name contain the sign: "press Slot#2" stays whole, while
        // "wait 1 # pause" is cut after the 1.
        line.erase(i);
        break;
      }
    // Counting '\r' as blank lets files with Windows line endings pass, empty lines included.
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) continue;
    std::istringstream in(line.substr(start));
    std::string verb;
    in >> verb;
    ScriptAction a;
    a.line = number;
    float v[5] = {0, 0, 0, 0, 0};
    bool ok = true;
    if (verb == "wait") {
      a.kind = ScriptAction::Kind::Wait;
      // Numbers runs first, so the range is tested on a value that was really read.
      ok = Numbers(in, 1, v) && v[0] >= 0 && v[0] <= kMaxGameSeconds;
      a.seconds = v[0];
    } else if (verb == "waithud" || verb == "back" || verb == "background") {
      a.kind = verb == "back"         ? ScriptAction::Kind::Back
               : verb == "background" ? ScriptAction::Kind::Background
                                      : ScriptAction::Kind::WaitHud;
      ok = Numbers(in, 0, v);
    } else if (verb == "tap" || verb == "tapworld") {
      a.kind = verb == "tap" ? ScriptAction::Kind::Tap : ScriptAction::Kind::TapWorld;
      ok = Numbers(in, 2, v);
      a.a = v[0];
      a.b = v[1];
    } else if (verb == "drag" || verb == "dragworld") {
      a.kind = verb == "drag" ? ScriptAction::Kind::Drag : ScriptAction::Kind::DragWorld;
      ok = Numbers(in, 5, v) && v[4] >= 0 && v[4] <= kMaxGameSeconds;
      a.a = v[0], a.b = v[1], a.c = v[2], a.d = v[3], a.seconds = v[4];
    } else if (verb == "pinch") {
      a.kind = ScriptAction::Kind::Pinch;
      ok = Numbers(in, 1, v) && v[0] > 0;
      a.a = v[0];
    } else if (verb == "press" || verb == "shot") {
      a.kind = verb == "press" ? ScriptAction::Kind::Press : ScriptAction::Kind::Shot;
      // The argument is a single word; a name or path with a blank in it leaves a rest and is
      // refused.
      ok = static_cast<bool>(in >> a.text);
      std::string rest;
      if (in >> rest) ok = false;
    } else {
      *error = "line " + std::to_string(number) + ": unknown action '" + verb + "'";
      return false;
    }
    if (!ok) {
      *error = "line " + std::to_string(number) + ": bad arguments for '" + verb + "'";
      return false;
    }
    out->push_back(a);
  }
  return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptAction>* out, std::string* error) {
  std::ifstream f(path);
  if (!f) {
    *error = "cannot read script '" + path + "'";
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  if (!ParseScript(ss.str(), out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptAction> actions, ShotFn shot)
    : actions_(std::move(actions)), shot_(std::move(shot)) {}

// Uses the same 1e-6 threshold as Tick, so a tiny remainder from repeated subtraction does not
// hold up the script.
bool ScriptPlayer::busy() const { return dragging_ || settleFrames_ > 0 || waitLeft_ > 1e-6 || waitingHud_; }

// Returns false only on an error, whose text is kept in error_; true also covers a script that has
// run to its end.
bool ScriptPlayer::Tick() {
  if (!error_.empty()) return false;
  if (dragging_) {
    // Drags run in real time, so a paused field can still be panned.
    float k = drag_.seconds > 0 ? static_cast<float>((Time::unscaledTime - dragStart_) / drag_.seconds) : 1.0f;
    // The last move lands exactly on the end point before the finger lifts, however far the frame
    // overshot. A drag of zero seconds gets k = 1 and ends on the first tick after it starts.
    if (k >= 1) {
      Input::FingerMove(kScriptFinger, {drag_.c, drag_.d});
      Input::FingerUp(kScriptFinger, {drag_.c, drag_.d});
      dragging_ = false;
      settleFrames_ = 2;
    } else {
      // Linear between the ends: a 2-second drag from x 100 to 300 is at k = 0.25 and x 150 after
      // half a second.
      Input::FingerMove(kScriptFinger, {drag_.a + (drag_.c - drag_.a) * k, drag_.b + (drag_.d - drag_.b) * k});
    }
    return true;
  }
  if (settleFrames_ > 0) {
    --settleFrames_;
    return true;
  }
  if (waitLeft_ > 1e-6) {
    // Game time, or real time while paused, so that a wait always ends.
    const double game = Time::time - lastGame_, real = Time::unscaledTime - lastReal_;
    // Both clock marks are renewed on every tick, so only the time since the last tick is charged,
    // even if the game is paused or resumed during the wait.
    waitLeft_ -= Time::timeScale == 0 ? real : game;
    lastGame_ = Time::time;
    lastReal_ = Time::unscaledTime;
    if (waitLeft_ > 1e-6) return true;
    waitLeft_ = 0;
  }
  if (waitingHud_) {
    if (!HudUp()) {
      // Within the deadline the script just keeps waiting; after it the run fails, so a battle
      // that never starts cannot hang it.
      if (Time::unscaledTime < hudDeadline_) return true;
      error_ = "script line " + std::to_string(hudLine_) + ": waithud: no battle started within " +
               std::to_string(static_cast<int>(kHudPatience)) + " s";
      return false;
    }
    waitingHud_ = false;
  }
  // Run actions until one needs frames to pass.
  while (next_ < actions_.size() && !busy()) {
    // next_ moves on before the action starts. Actions that leave nothing pending, such as a shot,
    // a wait of 0 or a waithud with the battle already up, let the next one start within the same
    // tick.
    if (!Start(actions_[next_++])) return false;
  }
  return true;
}

// Returns false only through fail, which also records the script line. Otherwise the action is
// done, or its remaining work is left in the members that Tick reads.
bool ScriptPlayer::Start(const ScriptAction& a) {
  auto fail = [&](const std::string& why) {
    error_ = "script line " + std::to_string(a.line) + ": " + why;
    return false;
  };
  switch (a.kind) {
    case ScriptAction::Kind::Wait:
      waitLeft_ = a.seconds;
      lastGame_ = Time::time;
      lastReal_ = Time::unscaledTime;
      return true;
    case ScriptAction::Kind::WaitHud:
      waitingHud_ = !HudUp();
      // Kept because the timeout is reported by a later Tick, which no longer has the action at
      // hand.
      hudLine_ = a.line;
      hudDeadline_ = Time::unscaledTime + kHudPatience;
      return true;
    case ScriptAction::Kind::Tap:
      Input::FingerDown(kScriptFinger, {a.a, a.b});
      Input::FingerUp(kScriptFinger, {a.a, a.b});
      // Press and release happen in one go, so two ticks pass before the next action, giving the
      // game frames to respond.
      settleFrames_ = 2;
      return true;
    case ScriptAction::Kind::TapWorld: {
      Camera* cam = Camera::main();
      if (!cam) return fail("no camera to tap through");
      // The script's two numbers are x and z on the ground, at height 0.
      glm::vec3 s = cam->WorldToScreenPoint({a.a, 0, a.b});
      Input::FingerDown(kScriptFinger, {s.x, s.y});
      Input::FingerUp(kScriptFinger, {s.x, s.y});
      settleFrames_ = 2;
      return true;
    }
    case ScriptAction::Kind::Drag:
    case ScriptAction::Kind::DragWorld:
      // Tick works from this copy, since a dragworld has its points replaced by screen positions.
      drag_ = a;
      if (a.kind == ScriptAction::Kind::DragWorld) {
        // Where the two ground points show at the start: at any screen size.
        Camera* cam = Camera::main();
        if (!cam) return fail("no camera to drag through");
        const glm::vec3 from = cam->WorldToScreenPoint({a.a, 0, a.b}), to = cam->WorldToScreenPoint({a.c, 0, a.d});
        // Converted once: the finger's path on screen stays fixed even if the drag itself moves
        // the camera.
        drag_.a = from.x, drag_.b = from.y, drag_.c = to.x, drag_.d = to.y;
      }
      Input::FingerDown(kScriptFinger, {drag_.a, drag_.b});
      dragStart_ = Time::unscaledTime;
      dragging_ = true;
      return true;
    case ScriptAction::Kind::Pinch: {
      glm::vec2 size = Camera::screenSize();
      // Centred on the middle of the screen.
      Input::Pinch(a.a, size * 0.5f);
      settleFrames_ = 4;
      return true;
    }
    case ScriptAction::Kind::Press: {
      // A finger on the widget's centre, through the event system like any tap.
      glm::vec2 at;
      std::string why;
      // A widget that cannot be reached stops the script with the event system's reason.
      if (!ui::EventSystem::Reachable(a.text, &at, &why)) return fail("press: " + why);
      Input::FingerDown(kScriptFinger, at);
      Input::FingerUp(kScriptFinger, at);
      settleFrames_ = 2;
      return true;
    }
    case ScriptAction::Kind::Background:
      // The phone's home button and back: the game is sent away and returns.
      Engine::Get().ApplicationPause(true);
      Engine::Get().ApplicationPause(false);
      settleFrames_ = 2;
      return true;
    case ScriptAction::Kind::Back:
      PressBackButton();
      settleFrames_ = 2;
      return true;
    case ScriptAction::Kind::Shot: {
      std::string err;
      // A run with nothing to draw with (sim) cannot take the picture.
      if (!shot_) return fail("'shot' needs a picture, and sim draws nothing: run the script with shot or play");
      if (!shot_(a.text, &err)) return fail("screenshot failed: " + err);
      return true;
    }
  }
  return true;
}

}  // namespace gh
