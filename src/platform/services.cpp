#include "platform/services.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/ui/notice.h"

namespace gh {

namespace services {
namespace {
std::unique_ptr<GameServices>& Slot() {
  static std::unique_ptr<GameServices> client;
  return client;
}
}  // namespace

GameServices& Client() {
  auto& c = Slot();
  if (!c) c = std::make_unique<LocalGameServices>();
  return *c;
}

void SetClient(std::unique_ptr<GameServices> client) { Slot() = std::move(client); }
}  // namespace services

namespace {
constexpr int kFormat = 1;

// The reason a file's contents are not a record of ours, or empty when they are.
std::string ReadRecord(const std::string& text, std::map<std::string, double>* out) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return "not JSON";
  if (!doc.is_object()) return "not an object";
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_number_integer() || format->get<int>() != kFormat)
    return "unknown format";
  auto list = doc.find("achievements");
  if (list == doc.end() || !list->is_object()) return "no achievements";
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
  Load();
}

void LocalGameServices::Load() {
  progress_.clear();
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string why = in ? ReadRecord(text.str(), &progress_) : "cannot be read";
  if (why.empty()) return;
  // Keep the damaged file for a look, start an empty record in its place.
  std::filesystem::path aside = path_;
  aside += ".damaged";
  std::filesystem::rename(path_, aside, ec);
  Log("Achievements file " + path_.string() + " is damaged (" + why + "); kept as " + aside.filename().string() +
      ", starting a new one");
  progress_.clear();
  Save();
}

bool LocalGameServices::Save() {
  nlohmann::json list = nlohmann::json::object();
  for (const auto& [id, p] : progress_) list[id] = p;
  nlohmann::json doc = {{"format", kFormat}, {"achievements", list}};
  std::error_code ec;
  std::filesystem::create_directories(path_.parent_path(), ec);
  // Written beside and renamed over: a crash leaves the old file or the new one.
  std::filesystem::path temp = path_;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << '\n';
    out.close();
    if (!out) {
      std::filesystem::remove(temp, ec);
      Log("Achievements not saved: cannot write " + temp.string());
      return false;
    }
  }
  std::filesystem::rename(temp, path_, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    Log("Achievements not saved: cannot replace " + path_.string());
    return false;
  }
  return true;
}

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
  const double now = std::max(before, std::min(100.0, std::max(0.0, percent)));
  if (now == before && progress_.count(id)) return;
  progress_[id] = now;
  Save();
  if (before < 100 && now >= 100) {
    auto title = titles_.find(id);
    Log("Achievement unlocked: " + id);
    ui::ShowNotice("Achievement unlocked", title != titles_.end() ? title->second : id);
    if (onUnlocked) onUnlocked(id);
  }
}

}  // namespace gh
