#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/PlayerData.h"
#include "platform/safe_file.h"

namespace gh {

class MainMenu;

// Owns the profile file. Saves go through the one crash-safe writer
// (platform/safe_file.h). A file that is not a profile is kept aside under a
// name of its own before anything can overwrite it; one that cannot be read at
// all is left where it is and not saved over for the rest of the run.
// The file side lives in SaveFile.cpp, apart from the lobby, so it can be
// fuzzed on its own.
class SaveSystem {
 public:
  // Process-wide: reset by ResetRun(), with the hooks and load state below.
  // The profile's path: the persistent data folder's "player.save", fixed the
  // first time it is needed unless set before.
  static inline std::filesystem::path path;
  // Back to a fresh start: no test hooks, nothing loaded, saves allowed. A path
  // fixed from the data folder is found again on next use (the folder may have
  // changed); one the caller set stays theirs.
  static void ResetProcessState();

  // Builds the record from the lobby and replaces the file with it. A record
  // that could not be built in full is not written (the old file stays).
  // False when nothing was written; the player and the log are told why. The
  // record built is kept for the run (RunProfile) even when the write fails.
  static bool SaveInfo(const MainMenu& lobby);
  // Replaces the file with a record already built. False when it could not.
  static bool SaveRecord(const PlayerData& record);
  // The saved record; none when there is no file, the file is empty, or it is
  // not a readable profile (kept aside and logged) or cannot be read at all
  // (left in place, logged, and saves refused for the rest of the run).
  static std::optional<PlayerData> LoadInfo();
  // Deletes the file if it exists, and any temporary file a killed save left.
  static void ResetInfo();

  // The atomic write behind SaveInfo, for any path (files::WriteFile). False with a reason; the
  // file at `file` is then as it was. With `noReplace` an existing file at
  // `file` is never replaced (the write fails instead).
  static bool WriteRecord(const std::filesystem::path& file, const PlayerData& data, std::string* error);
  static bool WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string* error,
                         bool noReplace = false);
  // Reads and decodes a profile file; `reason` says why it is not Ok. `bytes`,
  // when given, receives what was read.
  enum class ReadResult { Ok, Missing, Empty, Unreadable, NotAProfile };
  // `missing` as for DecodePlayerData.
  static ReadResult ReadRecord(const std::filesystem::path& file, PlayerData& data, std::string* reason,
                               std::vector<uint8_t>* bytes = nullptr, uint32_t* missing = nullptr);

  // Whether the record LoadInfo last returned lacked field `field` (file order).
  static bool LoadedWithout(int field);
  // Part of the record LoadInfo last returned could not be applied (`what`
  // says which): keeps the file as it was read under the next kept name and
  // tells the player, once per load. If no copy can be kept, saves are
  // refused as for an unreadable file.
  static void KeepLoadedCopy(const std::string& what);

  static const std::filesystem::path& Path();
  // The names broken files are kept under: "<path>.bad", "<path>.bad.1", ...
  static std::filesystem::path KeptCopyPath(int i);
  // True once LoadInfo met a profile it could not read: saves are refused
  // until the run ends or the file is reset.
  static bool SavingBlocked();

  // Test seams of the writer and reader every file goes through
  // (platform/safe_file.h), under their old names.
  using WriteStep = files::WriteStep;
  static inline std::function<bool(WriteStep)>& failAt = files::failAt;
  using ReadStep = files::ReadStep;
  static inline std::function<int(ReadStep)>& readFault = files::readFault;

  // Broken files kept aside, each under its own name; the oldest goes first.
  static constexpr int kKeptCopies = files::kKeptCopies;

  // Profiles are small; anything larger is not one.
  static constexpr uintmax_t kMaxFileSize = 1u << 20;

 private:
  // What Path() filled `path` with, so a reset can tell it from a caller's.
  static inline std::filesystem::path derived_;
  // The file LoadInfo could not read, or empty.
  static inline std::filesystem::path blocked_;
  // What LoadInfo last read, for KeepLoadedCopy.
  static inline std::vector<uint8_t> loaded_;
  static inline uint32_t loadedMissing_ = 0;
  static inline bool keptLoaded_ = false;
};

}  // namespace gh
