#pragma once
// Game services: sign-in and achievements behind one interface, so that a
// phone host can bring its platform's client. The desktop host uses the local
// client below: it signs in at once and keeps the reported progress in a small
// file in the data folder.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace gh {

class GameServices {
 public:
  virtual ~GameServices() = default;
  // Makes this client the one that serves sign-in and achievements.
  virtual void Activate() = 0;
  // Interactive sign-in; `done` hears whether it worked, now or later.
  virtual void Authenticate(std::function<void(bool)> done) = 0;
  virtual bool IsAuthenticated() const = 0;
  // Progress of an achievement in percent (100: unlocked); no answer comes back.
  virtual void ReportProgress(const std::string& id, double percent) = 0;
  // A readable name for an achievement, shown when it unlocks.
  virtual void Describe(const std::string& id, const std::string& title) {}
};

namespace services {
// The client in use: the local one unless a host or a test set another.
GameServices& Client();
void SetClient(std::unique_ptr<GameServices> client);
}  // namespace services

class LocalGameServices : public GameServices {
 public:
  // Keeps its file at `file`, or "achievements.json" in the data folder when empty.
  explicit LocalGameServices(std::filesystem::path file = {});

  // Keeps the file in this folder from the next Activate on.
  void SetFolder(const std::filesystem::path& folder) { file_ = folder / "achievements.json"; }
  // Reads the file. A damaged file is reported, kept aside under the kept-copy
  // names of platform/safe_file.h and replaced by an empty record; one that
  // cannot be read (or kept) is left alone and not written this run.
  void Activate() override;
  void Authenticate(std::function<void(bool)> done) override;
  bool IsAuthenticated() const override { return signedIn_; }
  // Progress never goes down; values are held to 0..100. The first time an
  // achievement reaches 100 a short "Achievement unlocked" notice shows.
  void ReportProgress(const std::string& id, double percent) override;
  void Describe(const std::string& id, const std::string& title) override { titles_[id] = title; }

  double Progress(const std::string& id) const;
  bool Unlocked(const std::string& id) const { return Progress(id) >= 100; }
  const std::filesystem::path& path() const { return path_; }
  // Runs at each unlock with the achievement's id (after the notice).
  std::function<void(const std::string&)> onUnlocked;

 private:
  void Load();
  bool Save();
  std::filesystem::path file_;
  std::filesystem::path path_;
  bool activated_ = false;
  bool signedIn_ = false;
  bool keepOff_ = false;  // the file on disk must not be written over
  std::map<std::string, double> progress_;
  std::map<std::string, std::string> titles_;
};

}  // namespace gh
