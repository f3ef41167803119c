#include "data/SaveSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "data/PlayerDataCodec.h"
#include "platform/files.h"
#include "platform/log.h"

namespace gh {
namespace {

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool Injected(SaveSystem::WriteStep step) {
  return SaveSystem::failAt && SaveSystem::failAt(step);
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Makes the rename itself survive a power cut; a failure here loses nothing.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

const std::filesystem::path& SaveSystem::Path() {
  if (path.empty()) path = files::PersistentDataPath() / "player.save";
  return path;
}

bool SaveSystem::WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes,
                            std::string* error) {
  const std::filesystem::path temp = file.string() + ".tmp";
  std::string reason;
  const int fd = Injected(WriteStep::Create)
                     ? (errno = ENOSPC, -1)
                     : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = Reason("cannot create the temporary file");
    return false;
  }
  const size_t half = bytes.size() / 2;
  bool ok = WriteAll(fd, bytes.data(), half);
  if (ok && Injected(WriteStep::Write)) ok = (errno = ENOSPC, false);
  if (ok) ok = WriteAll(fd, bytes.data() + half, bytes.size() - half);
  if (!ok) reason = Reason("cannot write the temporary file");
  if (ok && (Injected(WriteStep::Flush) ? (errno = EIO, true) : ::fsync(fd) != 0)) {
    ok = false;
    reason = Reason("cannot flush the temporary file to disk");
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    reason = Reason("cannot close the temporary file");
  }
  if (ok && (Injected(WriteStep::Rename) ? (errno = EXDEV, true)
                                         : ::rename(temp.c_str(), file.c_str()) != 0)) {
    ok = false;
    reason = Reason("cannot replace the old file");
  }
  if (!ok) {
    ::unlink(temp.c_str());
    if (error) *error = reason;
    return false;
  }
  SyncFolder(file.parent_path());
  return true;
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
  buffer.clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const bool missing = errno == ENOENT;
    if (reason) *reason = Reason("cannot open it");
    return missing ? ReadResult::Missing : ReadResult::Unreadable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (reason) *reason = "it is not a regular file";
    ::close(fd);
    return ReadResult::Unreadable;
  }
  if (st.st_size == 0) {
    ::close(fd);
    if (reason) *reason = "the file is empty";
    return ReadResult::Empty;
  }
  if (static_cast<uintmax_t>(st.st_size) > kMaxFileSize) {
    ::close(fd);
    if (reason) *reason = "it is larger than " + std::to_string(kMaxFileSize >> 20) + " MiB";
    return ReadResult::NotAProfile;
  }
  buffer.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < buffer.size()) {
    const ssize_t r = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  const int readErrno = errno;
  ::close(fd);
  if (got < buffer.size()) {
    errno = readErrno;
    if (reason) *reason = Reason("cannot read it");
    buffer.resize(got);
    return ReadResult::Unreadable;
  }
  std::string why;
  if (!DecodePlayerData(buffer.data(), buffer.size(), data, &why)) {
    if (reason) *reason = why;
    return ReadResult::NotAProfile;
  }
  return ReadResult::Ok;
}

void SaveSystem::SaveInfo(const MainMenu& lobby) {
  PlayerData record;
  if (!PlayerData::Build(lobby, record)) {
    // Half a record would wipe what the old file knows.
    Log("Save skipped: the record is incomplete, " + Path().string() + " is kept");
    return;
  }
  std::string error;
  if (!WriteRecord(Path(), record, &error))
    Log("Error occured while writing " + Path().string() + ": " + error + "; the previous file is kept");
}

std::optional<PlayerData> SaveSystem::LoadInfo() {
  const std::filesystem::path& file = Path();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    Log("Save Path not found in " + file.string());
    return std::nullopt;
  }
  PlayerData data;
  std::string reason;
  std::vector<uint8_t> bytes;
  switch (ReadRecord(file, data, &reason, &bytes)) {
    case ReadResult::Ok: return data;
    case ReadResult::Empty: return std::nullopt;
    case ReadResult::Missing:
      Log("Save Path not found in " + file.string());
      return std::nullopt;
    case ReadResult::NotAProfile:
    case ReadResult::Unreadable: break;
  }
  // Keep the only copy of whatever this is before a save replaces it.
  const std::filesystem::path bad = BadCopyPath();
  if (!std::filesystem::is_regular_file(file, ec)) {
    Log("Save file " + file.string() + " is not a readable profile (" + reason +
        "); left as it is; starting as a new player");
    return std::nullopt;
  }
  std::string keep;
  bool kept = false;
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec && bytes.size() == size) kept = WriteBytes(bad, bytes, &keep);
  if (!kept) {
    std::filesystem::rename(file, bad, ec);  // unreadable here: move it aside whole
    kept = !ec;
    if (ec) keep += (keep.empty() ? "" : "; ") + ec.message();
  }
  Log("Save file " + file.string() + " is not a readable profile (" + reason + "); " +
      (kept ? "kept a copy in " + bad.string() : "could not keep a copy: " + keep) +
      "; starting as a new player");
  return std::nullopt;
}

void SaveSystem::ResetInfo() {
  std::error_code ec;
  std::filesystem::remove(Path(), ec);
  std::filesystem::remove(Path().string() + ".tmp", ec);
}

}  // namespace gh
