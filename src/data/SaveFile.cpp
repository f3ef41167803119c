// The file side of SaveSystem: writing, reading, keeping broken files aside.
// Nothing here knows the lobby.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "data/PlayerDataCodec.h"
#include "data/SaveSystem.h"
#include "platform/files.h"
#include "platform/safe_file.h"
#include "platform/log.h"
#include "platform/problems.h"

namespace gh {

const std::filesystem::path& SaveSystem::Path() {
  // A path the caller set is not empty, so `derived_` stays untouched. The result refers to the
  // shared `path` itself, so it changes when `path` does.
  if (path.empty()) path = derived_ = files::PersistentDataPath() / "player.save";
  return path;
}

void SaveSystem::ResetProcessState() {
  // Compare before `derived_` is cleared, or a path filled in by Path() would look like the
  // caller's and survive the reset.
  if (!derived_.empty() && path == derived_) path.clear();
  derived_.clear();
  // These two are references to the hooks in `files`, so emptying them here also empties them for
  // the other users of that writer and reader.
  failAt = nullptr;
  readFault = nullptr;
  blocked_.clear();
  loaded_.clear();
  loadedMissing_ = 0;
  keptLoaded_ = false;
}

std::filesystem::path SaveSystem::KeptCopyPath(int i) { return files::KeptCopyPath(Path(), i); }

// The block belongs to one path: with `path` pointed at another file, saving is allowed again. The
// empty test comes first so that asking does not make Path() fix the path.
bool SaveSystem::SavingBlocked() { return !blocked_.empty() && blocked_ == Path(); }

bool SaveSystem::WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string* error,
                            bool noReplace) {
  return files::WriteFile(file, bytes, error, noReplace);
}

// The whole record is encoded in memory before the file is touched. An existing file is replaced,
// since `noReplace` keeps its default of false.
bool SaveSystem::WriteRecord(const std::filesystem::path& file, const PlayerData& data, std::string* error) {
  std::vector<uint8_t> bytes;
  EncodePlayerData(data, bytes);
  return WriteBytes(file, bytes, error);
}

SaveSystem::ReadResult SaveSystem::ReadRecord(const std::filesystem::path& file, PlayerData& data, std::string* reason,
                                              std::vector<uint8_t>* bytes, uint32_t* missing) {
  // Cleared up front so that the early returns below also leave default data and no missing bits.
  data = PlayerData();
  if (missing) *missing = 0;
  std::vector<uint8_t> local;
  // Reading into the caller's buffer lets the raw bytes outlive a failed decode; LoadInfo passes
  // them on to KeepAside.
  std::vector<uint8_t>& buffer = bytes ? *bytes : local;
  switch (files::ReadFile(file, kMaxFileSize, &buffer, reason)) {
    case files::ReadResult::Ok: break;
    case files::ReadResult::Missing: return ReadResult::Missing;
    case files::ReadResult::Empty: return ReadResult::Empty;
    case files::ReadResult::Unreadable: return ReadResult::Unreadable;
    case files::ReadResult::Damaged: return ReadResult::NotAProfile;
  }
  std::string why;
  if (!DecodePlayerData(buffer.data(), buffer.size(), data, &why, missing)) {
    if (reason) *reason = why;
    return ReadResult::NotAProfile;
  }
  return ReadResult::Ok;
}

std::optional<PlayerData> SaveSystem::LoadInfo() {
  const std::filesystem::path& file = Path();
  files::RemoveLeftovers(file);
  PlayerData data;
  std::string reason;
  // Dropped before reading, so after a failed load KeepLoadedCopy finds nothing and cannot keep
  // bytes from an earlier one.
  loaded_.clear();
  loadedMissing_ = 0;
  keptLoaded_ = false;
  std::vector<uint8_t> bytes;
  switch (ReadRecord(file, data, &reason, &bytes, &loadedMissing_)) {
    case ReadResult::Ok:
      blocked_.clear();  // readable again: what the lobby applies now is the profile
      loaded_ = std::move(bytes);
      return data;
    case ReadResult::Empty: return std::nullopt;
    case ReadResult::Missing: Log("Save Path not found in " + file.string()); return std::nullopt;
    case ReadResult::Unreadable:
      // Maybe only for now (permissions, a failing disk): not a broken profile.
      blocked_ = file;
      problems::Report(problems::Kind::NotRead, "Progress not loaded",
                       "Your saved progress could not be read. This game will not save over it, "
                       "and the reset is refused until it can be read.",
                       "Save file " + file.string() + " cannot be read (" + reason +
                           "); left as it is and this run will not save over it; starting as a new player");
      return std::nullopt;
    case ReadResult::NotAProfile: break;
  }
  std::filesystem::path where;
  std::string why;
  if (files::KeepAside(file, bytes, &where, &why)) {
    problems::Report(problems::Kind::KeptAside, "Progress file damaged",
                     "Your saved progress was damaged and could not be loaded. The file is kept as " +
                         where.filename().string() + "; the game starts anew.",
                     "Save file " + file.string() + " is not a readable profile (" + reason + "); kept a copy in " +
                         where.string() + "; starting as a new player");
  } else {
    blocked_ = file;  // its only copy: a save must not replace it
    problems::Report(problems::Kind::NotRead, "Progress file damaged",
                     "Your saved progress was damaged and no copy of it could be kept. This game will "
                     "not save over it.",
                     "Save file " + file.string() + " is not a readable profile (" + reason +
                         "); could not keep a copy (" + why +
                         "), so this run will not save over it; starting as a new player");
  }
  return std::nullopt;
}

// The range check must come before the shift, because shifting a 32-bit value by a negative count
// or by 32 or more is undefined. With `loadedMissing_` at 4 (binary 100), field 2 gives 4 >> 2 & 1
// = 1, so true; field 3 gives 0.
bool SaveSystem::LoadedWithout(int field) { return field >= 0 && field < 32 && (loadedMissing_ >> field & 1u); }

void SaveSystem::KeepLoadedCopy(const std::string& what) {
  if (keptLoaded_ || loaded_.empty()) return;  // one copy per load is enough
  // Set before the attempt, so a failed copy is not tried or reported again until the next
  // LoadInfo.
  keptLoaded_ = true;
  const std::filesystem::path& file = Path();
  std::filesystem::path where;
  std::string why;
  // The copy comes from the bytes held since the load, not from a fresh read, so it matches what
  // was decoded even if the file has changed since.
  if (files::KeepCopy(file, loaded_, &where, &why)) {
    problems::Report(problems::Kind::KeptAside, "Progress file damaged",
                     "Part of your saved progress was damaged and was reset (" + what +
                         "). The file as it was is kept as " + where.filename().string() + ".",
                     "Save file " + file.string() + " is damaged (" + what + "); kept a copy in " + where.string() +
                         "; the rest is loaded");
  } else {
    // The loaded record stays in use, but SaveRecord now refuses this path, which protects the
    // only full original.
    blocked_ = file;
    problems::Report(problems::Kind::NotRead, "Progress file damaged",
                     "Part of your saved progress was damaged (" + what +
                         ") and no copy of it could be kept. This game will not save over it.",
                     "Save file " + file.string() + " is damaged (" + what + "); could not keep a copy (" + why +
                         "), so this run will not save over it");
  }
}

void SaveSystem::ResetInfo() {
  const std::filesystem::path& file = Path();
  ::unlink(file.c_str());
  files::RemoveLeftovers(file);
  // The player asked for a fresh start: once the file is gone, saving is safe again.
  struct stat st {};
  // The unlink result is not checked; this test decides. lstat does not follow links, so a
  // dangling symlink still counts as present. Only ENOENT proves the file is gone: another error,
  // such as a denied folder, keeps the block. A block on a different path is left alone.
  if (::lstat(file.c_str(), &st) != 0 && errno == ENOENT && blocked_ == file) blocked_.clear();
}

}  // namespace gh
