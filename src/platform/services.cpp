/*
 * Hands out the game's current services client and implements the local one, which keeps
 * achievement progress in a JSON file. Signing in loads the record the first time; progress
 * reports are ignored until then. Each report that changes the record rewrites the whole file.
 * Load and Save share the keepOff_ flag: when an existing file can be neither read nor kept aside,
 * progress lives only in memory for that run and the file stays untouched.
 */
#include "platform/services.h"

#include <cmath>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/problems.h"
#include "platform/safe_file.h"
#include "platform/ui/notice.h"

namespace gh {

namespace services {
namespace {
// A static inside a function is built on first use, so callers need not care about the
// initialisation order of globals.
std::unique_ptr<GameServices>& Slot() {
  static std::unique_ptr<GameServices> client;
  return client;
}
}  // namespace

// Creates the local client when none is set, so a null passed to SetClient means a new local one
// on the next call. The reference lasts until SetClient replaces the client.
GameServices& Client() {
  auto& c = Slot();
  if (!c) c = std::make_unique<LocalGameServices>();
  return *c;
}

void SetClient(std::unique_ptr<GameServices> client) { Slot() = std::move(client); }
}  // namespace services

namespace {
constexpr int kFormat = 1;
// A record of a few achievements; anything far larger is not one of ours.
constexpr uintmax_t kMaxFileSize = 1u << 20;

// The reason a file's contents are not a record of ours, or empty when they are.
std::string ReadRecord(const std::string& text, std::map<std::string, double>* out) {
  // With exceptions turned off, bad JSON comes back as a discarded value instead of throwing.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return "not JSON";
  if (!doc.is_object()) return "not an object";
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_number_integer() || format->get<int>() != kFormat) return "unknown format";
  auto list = doc.find("achievements");
  if (list == doc.end() || !list->is_object()) return "no achievements";
  // Collected separately so that one bad entry rejects the whole record and leaves the caller's
  // map as it was.
  std::map<std::string, double> progress;
  for (auto it = list->begin(); it != list->end(); ++it) {
    if (it.key().empty() || !it.value().is_number()) return "achievement '" + it.key() + "' has no progress";
    double p = it.value().get<double>();
    if (!(p >= 0 && p <= 100)) return "achievement '" + it.key() + "' is outside 0..100";
    progress[it.key()] = p;
  }
  *out = std::move(progress);
  return "";
}
}  // namespace

LocalGameServices::LocalGameServices(std::filesystem::path file) : file_(std::move(file)) {}

void LocalGameServices::Activate() {
  path_ = file_.empty() ? files::PersistentDataPath() / "achievements.json" : file_;
  activated_ = true;
  files::RemoveLeftovers(path_);
  Load();
}

void LocalGameServices::Load() {
  progress_.clear();
  // A missing file returns with this still false: the record is simply empty and the first report
  // creates the file.
  keepOff_ = false;
  std::vector<uint8_t> bytes;
  std::string why;
  switch (files::ReadFile(path_, kMaxFileSize, &bytes, &why)) {
    case files::ReadResult::Missing: return;
    case files::ReadResult::Ok:
      why = ReadRecord(std::string(bytes.begin(), bytes.end()), &progress_);
      if (why.empty()) return;
      break;
    case files::ReadResult::Unreadable:
      // Perhaps only for now (permissions): leave it, and do not write over it.
      keepOff_ = true;
      Log("Achievements file " + path_.string() + " cannot be read (" + why + "); left as it is, not saved this run");
      return;
    case files::ReadResult::Empty:
    case files::ReadResult::Damaged: break;
  }
  // Keep the damaged file for a look, start an empty record in its place.
  progress_.clear();
  std::filesystem::path aside;
  std::string keepWhy;
  if (!files::KeepAside(path_, bytes, &aside, &keepWhy)) {
    // Saving now would replace the only copy of the damaged file, so it is switched off.
    keepOff_ = true;
    Log("Achievements file " + path_.string() + " is damaged (" + why + "); could not keep a copy (" + keepWhy +
        "), so it is not saved over this run");
    return;
  }
  problems::Report(problems::Kind::KeptAside, "Achievements file damaged",
                   "The record of your achievements was damaged; it is kept as " + aside.filename().string() +
                       " and a new one is started.",
                   "Achievements file " + path_.string() + " is damaged (" + why + "); kept as " +
                       aside.filename().string() + ", starting a new one");
  // Writes the empty record at once, so the next start finds a valid file.
  Save();
}

bool LocalGameServices::Save() {
  if (keepOff_) {
    Log("Achievements not saved: " + path_.string() + " could not be read or kept aside");
    return false;
  }
  // Starts as an explicit object so that an empty record is written as {} and not null, which
  // ReadRecord would refuse.
  nlohmann::json list = nlohmann::json::object();
  for (const auto& [id, p] : progress_) list[id] = p;
  nlohmann::json doc = {{"format", kFormat}, {"achievements", list}};
  std::error_code ec;
  // An error here is not examined: if the folder is unusable, the write below fails and reports
  // the reason.
  std::filesystem::create_directories(path_.parent_path(), ec);
  std::string error;
  if (!files::WriteFile(path_, doc.dump(2) + "\n", &error)) {
    Log("Achievements not saved: " + path_.string() + ": " + error);
    return false;
  }
  return true;
}

// The callback runs before this returns and gets true even when the record could not be loaded.
// signedIn_ is set first, so the callback can already report progress.
void LocalGameServices::Authenticate(std::function<void(bool)> done) {
  if (!activated_) Activate();
  signedIn_ = true;
  if (done) done(true);
}

double LocalGameServices::Progress(const std::string& id) const {
  auto it = progress_.find(id);
  return it == progress_.end() ? 0.0 : it->second;
}

void LocalGameServices::ReportProgress(const std::string& id, double percent) {
  if (!signedIn_ || id.empty() || std::isnan(percent)) return;
  const double before = Progress(id);
  // Progress is limited to 0..100 and cannot fall: with 40 stored, a report of 25 stays 40 and one
  // of 130 becomes 100.
  const double now = std::max(before, std::min(100.0, std::max(0.0, percent)));
  // A first report of 0 equals the default but has no entry yet, so it is still recorded and
  // saved.
  if (now == before && progress_.count(id)) return;
  progress_[id] = now;
  Save();
  // Only the step from below 100 to 100 announces the unlock; repeated reports of 100 return
  // above. The notice shows the id when no title is known.
  if (before < 100 && now >= 100) {
    auto title = titles_.find(id);
    Log("Achievement unlocked: " + id);
    ui::ShowNotice("Achievement unlocked", title != titles_.end() ? title->second : id);
    if (onUnlocked) onUnlocked(id);
  }
}

}  // namespace gh
