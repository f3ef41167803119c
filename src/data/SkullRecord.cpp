/*
 * Holds the best skull counts in one process-wide table and mirrors it to a JSON file beside the
 * profile. Best, CardTotal, Record and Clear call Load first, which reads the file when the path
 * has changed since the last read and otherwise returns at once. Record and Clear change the table
 * in memory and then write it out whole. The keepOff flag, set while loading, blocks writes so
 * that a file that could not be read or copied stays untouched.
 */
#include "data/SkullRecord.h"

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/SaveSystem.h"
#include "platform/log.h"
#include "platform/safe_file.h"
#include "platform/ui/notice.h"

namespace gh {
namespace {

constexpr uintmax_t kMaxFileSize = 64u << 10;

struct State {
  std::filesystem::path loadedFrom;  // empty: not read yet
  std::array<std::array<int, SkullRecord::kLevels>, SkullRecord::kCards> best{};
  bool keepOff = false;  // unreadable, or damaged and not kept aside: never written over
};

State& S() {
  static State s;
  return s;
}

bool InRange(int card, int level) {
  return card >= 0 && card < SkullRecord::kCards && level >= 1 && level <= SkullRecord::kLevels;
}

// Why the text is not a skulls file of ours, or empty when it is.
std::string Parse(const std::string& text, State* out) {
  // With exceptions turned off, broken text gives a discarded value, tested next, instead of a
  // throw.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return "not JSON";
  if (!doc.is_object()) return "not an object";
  auto cards = doc.find("cards");
  // Shorter lists are accepted, here and for levels: what the file leaves out stays 0.
  if (cards == doc.end() || !cards->is_array() || cards->size() > SkullRecord::kCards) return "no list of cards";
  for (size_t c = 0; c < cards->size(); ++c) {
    const auto& levels = (*cards)[c];
    if (!levels.is_array() || levels.size() > SkullRecord::kLevels)
      return "card " + std::to_string(c) + " is not a list of levels";
    for (size_t l = 0; l < levels.size(); ++l) {
      if (!levels[l].is_number_integer()) return "a count is not a whole number";
      const int v = levels[l].get<int>();
      if (v < 0 || v > SkullRecord::kMostSkulls) return "a count is outside 0..3";
      // Counts land in out as they are checked, so a later failure leaves it half filled; Load
      // therefore parses into a State of its own and copies the table on success.
      out->best[c][l] = v;
    }
  }
  return "";
}

bool Write() {
  State& s = S();
  if (s.keepOff) return false;
  nlohmann::json cards = nlohmann::json::array();
  for (const auto& card : s.best) cards.push_back(card);
  std::string error;
  if (!files::WriteFile(SkullRecord::Path(), nlohmann::json{{"cards", cards}}.dump() + "\n", &error)) {
    Log("Error occured while writing " + SkullRecord::Path().string() + ": " + error);
    return false;
  }
  return true;
}

}  // namespace

std::filesystem::path SkullRecord::Path() { return SaveSystem::Path().parent_path() / kFileName; }

void SkullRecord::Load() {
  State& s = S();
  const std::filesystem::path file = Path();
  if (s.loadedFrom == file) return;
  s = State();
  // Set before the read, so a missing or damaged file also counts as read and its notice is not
  // repeated on the next call.
  s.loadedFrom = file;
  files::RemoveLeftovers(file);
  std::vector<uint8_t> bytes;
  std::string why;
  switch (files::ReadFile(file, kMaxFileSize, &bytes, &why)) {
    case files::ReadResult::Missing: return;
    case files::ReadResult::Unreadable:
      s.keepOff = true;
      Log("Skulls file " + file.string() + " cannot be read (" + why + "); not saved this run");
      ui::ShowNotice("Skulls not read", "The skulls won on each level will not be saved this time.");
      return;
    case files::ReadResult::Ok: {
      State read;
      why = Parse(std::string(bytes.begin(), bytes.end()), &read);
      if (why.empty()) {
        s.best = read.best;
        return;
      }
      break;
    }
    case files::ReadResult::Empty: why = "empty"; break;
    case files::ReadResult::Damaged: break;
  }
  std::filesystem::path aside;
  std::string keepWhy;
  // Empty, damaged and unparsable files meet here. With a copy kept, keepOff stays false and the
  // next write may replace the file; without one, writes are blocked.
  if (!files::KeepAside(file, bytes, &aside, &keepWhy)) {
    s.keepOff = true;
    Log("Skulls file " + file.string() + " is damaged (" + why + "); could not keep a copy (" + keepWhy +
        "), so it is not saved over this run");
    ui::ShowNotice("Skulls damaged", "The skulls of each level start again; the damaged file is left as it was.");
    return;
  }
  Log("Skulls file " + file.string() + " is damaged (" + why + "); kept as " + aside.filename().string());
  ui::ShowNotice("Skulls damaged",
                 "The skulls of each level start again; the old file is kept as " + aside.filename().string() + ".");
}

int SkullRecord::Best(int card, int level) {
  Load();
  // Levels count from 1 and columns from 0, so level 50 is column 49.
  return InRange(card, level) ? S().best[card][level - 1] : 0;
}

int SkullRecord::CardTotal(int card) {
  Load();
  if (card < 0 || card >= kCards) return 0;
  int sum = 0;
  for (int v : S().best[card]) sum += v;
  return sum;
}

bool SkullRecord::Record(int card, int level, int skulls) {
  Load();
  if (!InRange(card, level) || skulls < 0) return false;
  int& best = S().best[card][level - 1];
  if (skulls > kMostSkulls) skulls = kMostSkulls;
  if (skulls <= best) return true;
  best = skulls;
  return Write();
}

bool SkullRecord::Clear() {
  // Load must come first: it may set keepOff, which the write below obeys.
  Load();
  S().best = {};
  return Write();
}

// The emptied path no longer matches Path(), so the next access reads the file again.
void SkullRecord::Forget() { S() = State(); }

}  // namespace gh
