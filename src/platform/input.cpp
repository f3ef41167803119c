/*
 * Turns finger, wheel and back reports into one steady picture per frame. The finger calls append
 * to a pending list and Pinch queues whole batches; neither shows until BeginFrame applies them to
 * the finger list and rebuilds the touches from it. Touches, back and wheel steps then hold until
 * the next BeginFrame, while axes change as soon as they are set. Everything shares one State, so
 * BeginFrame must run before the frame's readers.
 */
#include "platform/input.h"

#include <algorithm>
#include <deque>

#include "platform/ui/event_system.h"

namespace gh {
namespace {

enum class EventKind { Down, Move, Up, Cancel };
struct Event {
  EventKind kind;
  int finger;
  glm::vec2 pos;
};

struct Finger {
  int id;
  glm::vec2 pos;
  glm::vec2 lastFramePos;
  bool began = false;
  bool ended = false;
  bool canceled = false;
};

struct State {
  std::deque<std::vector<Event>> queued;  // one batch per frame
  std::vector<Event> pending;
  std::vector<Finger> fingers;
  std::vector<Touch> touches;
  float horizontal = 0, vertical = 0;
  bool backPending = false, back = false;
  float wheelPending = 0, wheel = 0;
  glm::vec2 wheelPos{0};
  int nextVirtualFinger = 1000;
};

State& S() {
  static State s;
  return s;
}

// The pointer goes into the fingers vector, so it holds only until a finger is added or erased;
// look it up again for each event.
Finger* FindFinger(int id) {
  for (auto& f : S().fingers)
    if (f.id == id) return &f;
  return nullptr;
}

void Apply(const Event& e) {
  State& s = S();
  Finger* f = FindFinger(e.finger);
  switch (e.kind) {
    case EventKind::Down:
      if (f) return;
      s.fingers.push_back({e.finger, e.pos, e.pos, true});
      break;
    case EventKind::Move:
      if (f && !f->ended) f->pos = e.pos;
      break;
    case EventKind::Up:
      if (f) {
        f->pos = e.pos;
        f->ended = true;
      }
      break;
    // A cancel brings no position, so the finger keeps the last one it had.
    case EventKind::Cancel:
      if (f) {
        f->ended = true;
        f->canceled = true;
      }
      break;
  }
}
}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
  const auto& t = S().touches;
  return (index >= 0 && index < static_cast<int>(t.size())) ? t[index] : Touch{};
}
const std::vector<Touch>& Input::touches() { return S().touches; }

float Input::GetAxis(std::string_view name) {
  if (name == "Horizontal") return S().horizontal;
  if (name == "Vertical") return S().vertical;
  return 0;
}

bool Input::backPressed() { return S().back; }
float Input::wheelSteps() { return S().wheel; }
glm::vec2 Input::wheelPosition() { return S().wheelPos; }

void Input::Wheel(float steps, glm::vec2 position) {
  S().wheelPending += steps;
  S().wheelPos = position;
}

bool Input::IsPointerOverUI(int fingerId) {
  for (const Touch& t : S().touches)
    if (t.fingerId == fingerId) return ui::EventSystem::IsOverControl(t.position);
  return false;
}

void Input::FingerDown(int id, glm::vec2 p) { S().pending.push_back({EventKind::Down, id, p}); }
void Input::FingerMove(int id, glm::vec2 p) { S().pending.push_back({EventKind::Move, id, p}); }
void Input::FingerUp(int id, glm::vec2 p) { S().pending.push_back({EventKind::Up, id, p}); }
void Input::FingerCancel(int id) { S().pending.push_back({EventKind::Cancel, id, {}}); }

void Input::SetAxis(std::string_view name, float value) {
  value = std::clamp(value, -1.0f, 1.0f);
  if (name == "Horizontal") S().horizontal = value;
  if (name == "Vertical") S().vertical = value;
}

void Input::PressBack() { S().backPending = true; }

void Input::Pinch(float factor, glm::vec2 center) {
  State& s = S();
  int a = s.nextVirtualFinger++, b = s.nextVirtualFinger++;
  const float half = 100.0f;
  // A factor of 1.5 moves the fingers from 100 to 150 either side of the center, so their distance
  // grows from 200 to 300. Each pinch takes fresh ids, 1000 and 1001 for the first, so pinches
  // queued back to back don't mix.
  glm::vec2 off(half, 0), off2(half * factor, 0);
  // Down together, spread in one frame, lift together: three frames of touches.
  s.queued.push_back({{EventKind::Down, a, center - off}, {EventKind::Down, b, center + off}});
  s.queued.push_back({{EventKind::Move, a, center - off2}, {EventKind::Move, b, center + off2}});
  s.queued.push_back({{EventKind::Up, a, center - off2}, {EventKind::Up, b, center + off2}});
}

void Input::BeginFrame() {
  State& s = S();
  // Fingers that ended last frame are gone now.
  s.fingers.erase(std::remove_if(s.fingers.begin(), s.fingers.end(), [](const Finger& f) { return f.ended; }),
                  s.fingers.end());
  for (auto& f : s.fingers) {
    f.began = false;
    f.lastFramePos = f.pos;
  }
  // Several events of one finger in a frame: a down and its up both count once.
  std::vector<Event> events = std::move(s.pending);
  // Must be emptied before the loop below, which puts a deferred Up back here for the next frame.
  s.pending.clear();
  if (!s.queued.empty()) {
    events.insert(events.end(), s.queued.front().begin(), s.queued.front().end());
    s.queued.pop_front();
  }
  for (const Event& e : events) {
    // A finger that goes down and up within one frame is seen as began now, ended next frame.
    Finger* f = FindFinger(e.finger);
    if (e.kind == EventKind::Up && f && f->began) {
      s.pending.push_back(e);
      continue;
    }
    Apply(e);
  }
  s.touches.clear();
  for (const Finger& f : s.fingers) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.pos;
    // lastFramePos was taken before the events, so moves from x 10 to 14 to 19 within one frame
    // give a single delta of 9.
    t.deltaPosition = f.began ? glm::vec2(0) : f.pos - f.lastFramePos;
    // The order matters: a finger that lifts while moving must read Ended, not Moved.
    if (f.began) t.phase = TouchPhase::Began;
    else if (f.canceled) t.phase = TouchPhase::Canceled;
    else if (f.ended) t.phase = TouchPhase::Ended;
    else if (t.deltaPosition != glm::vec2(0)) t.phase = TouchPhase::Moved;
    else t.phase = TouchPhase::Stationary;
    s.touches.push_back(t);
  }
  // Latching here makes a press last one frame: two presses before it count as one, while wheel
  // steps add up.
  s.back = s.backPending;
  s.backPending = false;
  s.wheel = s.wheelPending;
  s.wheelPending = 0;
  ui::EventSystem::Process(s.touches);
}

void Input::Reset() { S() = State{}; }

// A lifted finger stays listed through the frame that reports it Ended, so this can turn true only
// at the BeginFrame after that.
bool Input::idle() { return S().fingers.empty() && S().pending.empty() && S().queued.empty() && S().wheelPending == 0; }

}  // namespace gh
