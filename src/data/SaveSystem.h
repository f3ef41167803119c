#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/PlayerData.h"

namespace gh {

class MainMenu;

// Owns the profile file. A save never leaves a half-written profile behind: the
// record goes to a temporary file in the same folder, is flushed to disk and
// renamed over the old file in one step. A file that cannot be read as a
// profile is kept aside as "<path>.bad" before anything can overwrite it.
class SaveSystem {
 public:
  // The profile's path: the persistent data folder's "player.save", fixed the
  // first time it is needed unless set before.
  static inline std::filesystem::path path;

  // Builds the record from the lobby and replaces the file with it. A record
  // that could not be built in full is not written (the old file stays).
  static void SaveInfo(const MainMenu& lobby);
  // The saved record; none when there is no file, the file is empty, or it is
  // not a readable profile.
  static std::optional<PlayerData> LoadInfo();
  // Deletes the file if it exists.
  static void ResetInfo();

  // The atomic write behind SaveInfo, for any path. False with a reason; the
  // file at `file` is then as it was.
  static bool WriteRecord(const std::filesystem::path& file, const PlayerData& data,
                          std::string* error);
  static bool WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes,
                         std::string* error);
  // Reads and decodes a profile file; `reason` says why it is not Ok. `bytes`,
  // when given, receives what was read.
  enum class ReadResult { Ok, Missing, Empty, Unreadable, NotAProfile };
  static ReadResult ReadRecord(const std::filesystem::path& file, PlayerData& data,
                               std::string* reason, std::vector<uint8_t>* bytes = nullptr);

  static const std::filesystem::path& Path();
  static std::filesystem::path BadCopyPath() { return Path().string() + ".bad"; }

  // Test seam: called before each step of a write; returning true makes that
  // step fail as a full disk would. Write fails (or the process dies) after
  // half of the bytes are written.
  enum class WriteStep { Create, Write, Flush, Rename };
  static inline std::function<bool(WriteStep)> failAt;

  // Profiles are small; anything larger is not one.
  static constexpr uintmax_t kMaxFileSize = 16u << 20;
};

}  // namespace gh
