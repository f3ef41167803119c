#include "data/PlayerSettings.h"

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/SaveSystem.h"
#include "platform/problems.h"
#include "platform/safe_file.h"

namespace gh {
namespace {

// A couple of numbers; anything far larger is not ours.
constexpr uintmax_t kMaxFileSize = 64u << 10;

struct FileState {
  std::filesystem::path loadedFrom;  // empty: not read yet
  bool known = false;                // what the file holds is known
  float music = PlayerSettings::kDefault, sfx = PlayerSettings::kDefault;
  bool damageNumbers = true;
  bool keepOff = false;  // damaged and not kept aside: never written over
};

FileState& State() {
  static FileState s;
  return s;
}

// Why the text is not a settings file of ours, or empty when it is.
std::string Parse(const std::string& text, float* music, float* sfx, bool* damageNumbers) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return "not JSON";
  if (!doc.is_object()) return "not an object";
  // A key left out (a file from before it existed) keeps its default.
  for (auto [key, out] : {std::pair{"music", music}, std::pair{"sfx", sfx}}) {
    auto it = doc.find(key);
    if (it == doc.end()) continue;
    if (!it->is_number()) return std::string(key) + " is not a number";
    const double v = it->get<double>();
    if (!(v >= 0 && v <= 100)) return std::string(key) + " is outside 0..100";
    *out = static_cast<float>(v);
  }
  if (auto it = doc.find("damageNumbers"); it != doc.end()) {
    if (!it->is_boolean()) return "damageNumbers is not true or false";
    *damageNumbers = it->get<bool>();
  }
  return "";
}

}  // namespace

std::filesystem::path PlayerSettings::Path() { return SaveSystem::Path().parent_path() / kFileName; }

void PlayerSettings::Load() {
  FileState& s = State();
  const std::filesystem::path file = Path();
  if (s.loadedFrom == file) return;
  s = FileState();
  s.loadedFrom = file;
  music = sfx = kDefault;
  damageNumbers = true;
  files::RemoveLeftovers(file);
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
    s.known = true;  // nothing saved yet
    return;
  }
  std::vector<uint8_t> bytes;
  std::string why;
  switch (files::ReadFile(file, kMaxFileSize, &bytes, &why)) {
    case files::ReadResult::Missing: s.known = true; return;
    case files::ReadResult::Unreadable:
      // Perhaps only for now (permissions): leave it and do not write over it.
      s.keepOff = true;
      problems::Report(
          problems::Kind::NotRead, "Settings not read",
          "The volumes are at 50 for now; they will not be saved this time.",
          "Settings file " + file.string() + " cannot be read (" + why + "); defaults used, not saved this run");
      return;
    case files::ReadResult::Ok: {
      float m = kDefault, e = kDefault;
      bool numbers = true;
      why = Parse(std::string(bytes.begin(), bytes.end()), &m, &e, &numbers);
      if (why.empty()) {
        music = s.music = m;
        sfx = s.sfx = e;
        damageNumbers = s.damageNumbers = numbers;
        s.known = true;
        return;
      }
      break;
    }
    case files::ReadResult::Empty: why = "empty"; break;
    case files::ReadResult::Damaged: break;
  }
  std::filesystem::path aside;
  std::string keepWhy;
  if (!files::KeepAside(file, bytes, &aside, &keepWhy)) {
    s.keepOff = true;
    problems::Report(problems::Kind::NotRead, "Settings damaged",
                     "The volumes are back at 50; the damaged file is left as it was.",
                     "Settings file " + file.string() + " is damaged (" + why + "); could not keep a copy (" + keepWhy +
                         "), so it is not saved over this run");
    return;
  }
  problems::Report(problems::Kind::KeptAside, "Settings damaged",
                   "The volumes are back at 50; the old file is kept as " + aside.filename().string() + ".",
                   "Settings file " + file.string() + " is damaged (" + why + "); kept as " +
                       aside.filename().string() + ", volumes back at 50");
  s.known = false;  // nothing there now: the next save writes
}

bool PlayerSettings::Save() {
  FileState& s = State();
  if (s.loadedFrom != Path()) {
    // Never write over a file not read (it may be damaged); the values in
    // memory are the player's and stay.
    const float m = music, e = sfx;
    const bool numbers = damageNumbers;
    Load();
    music = m;
    sfx = e;
    damageNumbers = numbers;
  }
  if (s.keepOff) return false;
  if (s.known && s.music == music && s.sfx == sfx && s.damageNumbers == damageNumbers) return true;
  const nlohmann::json doc = {{"music", music}, {"sfx", sfx}, {"damageNumbers", damageNumbers}};
  std::string error;
  if (!files::WriteFile(Path(), doc.dump(2) + "\n", &error)) {
    problems::Report(problems::Kind::NotSaved, "Settings not saved",
                     "The volumes could not be saved (" + error + "); they stay as set while the game runs.",
                     "Error occured while writing " + Path().string() + ": " + error + "; the volumes stay in memory");
    return false;
  }
  s.known = true;
  s.music = music;
  s.sfx = sfx;
  s.damageNumbers = damageNumbers;
  return true;
}

void PlayerSettings::Forget() {
  State() = FileState();
  music = sfx = kDefault;
  damageNumbers = true;
}

}  // namespace gh
