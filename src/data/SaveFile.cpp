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

namespace gh {

const std::filesystem::path& SaveSystem::Path() {
  if (path.empty()) path = files::PersistentDataPath() / "player.save";
  return path;
}

std::filesystem::path SaveSystem::KeptCopyPath(int i) { return files::KeptCopyPath(Path(), i); }

bool SaveSystem::SavingBlocked() { return !blocked_.empty() && blocked_ == Path(); }

bool SaveSystem::WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes,
                            std::string* error, bool noReplace) {
  return files::WriteFile(file, bytes, error, noReplace);
}

bool SaveSystem::WriteRecord(const std::filesystem::path& file, const PlayerData& data,
                             std::string* error) {
  std::vector<uint8_t> bytes;
  EncodePlayerData(data, bytes);
  return WriteBytes(file, bytes, error);
}

SaveSystem::ReadResult SaveSystem::ReadRecord(const std::filesystem::path& file, PlayerData& data,
                                              std::string* reason, std::vector<uint8_t>* bytes) {
  data = PlayerData();
  std::vector<uint8_t> local;
  std::vector<uint8_t>& buffer = bytes ? *bytes : local;
  switch (files::ReadFile(file, kMaxFileSize, &buffer, reason)) {
    case files::ReadResult::Ok: break;
    case files::ReadResult::Missing: return ReadResult::Missing;
    case files::ReadResult::Empty: return ReadResult::Empty;
    case files::ReadResult::Unreadable: return ReadResult::Unreadable;
    case files::ReadResult::Damaged: return ReadResult::NotAProfile;
  }
  std::string why;
  if (!DecodePlayerData(buffer.data(), buffer.size(), data, &why)) {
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
  std::vector<uint8_t> bytes;
  switch (ReadRecord(file, data, &reason, &bytes)) {
    case ReadResult::Ok:
      blocked_.clear();  // readable again: what the lobby applies now is the profile
      return data;
    case ReadResult::Empty: return std::nullopt;
    case ReadResult::Missing:
      Log("Save Path not found in " + file.string());
      return std::nullopt;
    case ReadResult::Unreadable:
      // Maybe only for now (permissions, a failing disk): not a broken profile.
      blocked_ = file;
      Log("Save file " + file.string() + " cannot be read (" + reason +
          "); left as it is and this run will not save over it; starting as a new player");
      return std::nullopt;
    case ReadResult::NotAProfile: break;
  }
  std::filesystem::path where;
  std::string why;
  if (files::KeepAside(file, bytes, &where, &why)) {
    Log("Save file " + file.string() + " is not a readable profile (" + reason + "); kept a copy in " +
        where.string() + "; starting as a new player");
  } else {
    blocked_ = file;  // its only copy: a save must not replace it
    Log("Save file " + file.string() + " is not a readable profile (" + reason +
        "); could not keep a copy (" + why + "), so this run will not save over it; starting as a new player");
  }
  return std::nullopt;
}

void SaveSystem::ResetInfo() {
  const std::filesystem::path& file = Path();
  ::unlink(file.c_str());
  files::RemoveLeftovers(file);
  // The player asked for a fresh start: once the file is gone, saving is safe again.
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 && errno == ENOENT && blocked_ == file) blocked_.clear();
}

}  // namespace gh
