// The file side of SaveSystem: writing, reading, keeping broken files aside.
// Nothing here knows the lobby.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "data/PlayerDataCodec.h"
#include "data/SaveSystem.h"
#include "platform/files.h"
#include "platform/log.h"

namespace gh {
namespace {

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool Injected(SaveSystem::WriteStep step) {
  return SaveSystem::failAt && SaveSystem::failAt(step);
}

int InjectedRead(SaveSystem::ReadStep step) {
  return SaveSystem::readFault ? SaveSystem::readFault(step) : 0;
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
// The host learns the folder changed (the browser copies it to its storage).
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  files::PersistentDataWritten();
}

// Renames `from` to `to` unless something is already at `to`.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef __EMSCRIPTEN__
  // The browser's in-memory folder has neither call below; one page on one
  // thread, nothing can take the name between the look and the rename.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a hard link refuses an existing name too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
#endif
}

std::string TempPrefix(const std::filesystem::path& file) { return file.filename().string() + ".tmp-"; }
constexpr size_t kTempSuffix = 6;  // mkstemp's XXXXXX

// Temporary files a killed save left behind (and the fixed name older builds
// used). Unlinking never follows a link, so a planted one just goes.
void RemoveLeftovers(const std::filesystem::path& file) {
  const std::string prefix = TempPrefix(file), old = file.filename().string() + ".tmp";
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == old || (name.size() == prefix.size() + kTempSuffix && name.rfind(prefix, 0) == 0))
      ::unlink(it->path().c_str());
  }
}

std::filesystem::path KeptName(const std::filesystem::path& file, long i) {
  std::string name = file.string() + ".bad";
  if (i != 0) name.append(1, '.').append(std::to_string(i));
  return name;
}

// Numbers of the kept copies in the folder: ".bad" is 0, ".bad.N" is N.
std::vector<long> KeptNumbers(const std::filesystem::path& file) {
  const std::string base = file.filename().string() + ".bad";
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  std::vector<long> numbers;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == base) {
      numbers.push_back(0);
    } else if (name.size() > base.size() + 1 && name.size() <= base.size() + 10 &&
               name.rfind(base + ".", 0) == 0 &&
               name.find_first_not_of("0123456789", base.size() + 1) == std::string::npos &&
               name[base.size() + 1] != '0') {
      numbers.push_back(std::strtol(name.c_str() + base.size() + 1, nullptr, 10));
    }
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// Moves a broken profile aside under a name never used before, then drops
// the oldest kept copies beyond the bound. `bytes` (when not empty: the whole
// file) is written there instead if the file cannot be moved.
bool KeepBrokenFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes,
                    std::filesystem::path* where, std::string* why) {
  bool kept = false;
  for (int attempt = 0; attempt < 3 && !kept; ++attempt) {
    const std::vector<long> numbers = KeptNumbers(file);
    *where = KeptName(file, numbers.empty() ? 0 : numbers.back() + 1);
    if (RenameNoReplace(file, *where)) {
      kept = true;
    } else if (errno != EEXIST) {  // EEXIST: another copy took the name meanwhile
      *why = Reason("cannot move it");
      if (bytes.empty() || !SaveSystem::WriteBytes(*where, bytes, why, true)) return false;
      kept = true;
    }
  }
  if (!kept) {
    *why = "no free name for it";
    return false;
  }
  const std::vector<long> numbers = KeptNumbers(file);
  for (size_t i = 0; i + SaveSystem::kKeptCopies < numbers.size(); ++i)
    ::unlink(KeptName(file, numbers[i]).c_str());
  SyncFolder(file.parent_path());
  return true;
}

}  // namespace

const std::filesystem::path& SaveSystem::Path() {
  if (path.empty()) path = files::PersistentDataPath() / "player.save";
  return path;
}

std::filesystem::path SaveSystem::KeptCopyPath(int i) { return KeptName(Path(), i); }

bool SaveSystem::SavingBlocked() { return !blocked_.empty() && blocked_ == Path(); }

bool SaveSystem::WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes,
                            std::string* error, bool noReplace) {
  // A fresh name, created exclusively: nothing planted there can be followed.
  std::string temp = (file.parent_path() / (TempPrefix(file) + std::string(kTempSuffix, 'X'))).string();
  std::string reason;
  const int fd = Injected(WriteStep::Create) ? (errno = ENOSPC, -1) : ::mkostemp(temp.data(), O_CLOEXEC);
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
  if (ok) {
    const bool failed = Injected(WriteStep::Rename)
                            ? (errno = EXDEV, true)
                            : !(noReplace ? RenameNoReplace(temp, file) : ::rename(temp.c_str(), file.c_str()) == 0);
    if (failed) {
      ok = false;
      reason = Reason(noReplace ? "cannot add the file" : "cannot replace the old file");
    }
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
  // Non-blocking so that a pipe in its place cannot hold the game up.
  int fd = -1;
  if (const int injected = InjectedRead(ReadStep::Open))
    errno = injected;
  else
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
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
  int readErrno = 0;
  while (got < buffer.size()) {
    ssize_t r;
    if (const int injected = InjectedRead(ReadStep::Read))
      r = (errno = injected, -1);
    else
      r = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) readErrno = errno;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  ::close(fd);
  if (readErrno != 0) {
    errno = readErrno;
    if (reason) *reason = Reason("cannot read it");
    buffer.resize(got);
    return ReadResult::Unreadable;
  }
  if (got < buffer.size()) {
    // The file shrank while being read: what is there is not a whole profile.
    buffer.resize(got);
    if (reason) *reason = "it changed while being read";
    return ReadResult::NotAProfile;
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
  RemoveLeftovers(file);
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
  if (KeepBrokenFile(file, bytes, &where, &why)) {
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
  RemoveLeftovers(file);
  // The player asked for a fresh start: once the file is gone, saving is safe again.
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 && errno == ENOENT && blocked_ == file) blocked_.clear();
}

}  // namespace gh
