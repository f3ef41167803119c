#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/files.h"

namespace gh::files {
namespace {

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool Injected(WriteStep step) { return failAt && failAt(step); }
int InjectedRead(ReadStep step) { return readFault ? readFault(step) : 0; }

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

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

// Makes the rename itself survive a power cut; a failure here loses nothing.
// The host learns the folder changed (the browser copies it to its storage).
void SyncFolder(const std::filesystem::path& file) {
  const int fd = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  PersistentDataWritten();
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

// Kept names carry at most this many digits; past the last one the lowest
// free number is used.
constexpr size_t kKeptDigits = 9;
constexpr long kLastKept = 999999999;

struct Kept {
  long number;
  bool plainFile;  // a folder or a link someone left under a kept name is no copy of ours
  struct timespec changed;
};

// What sits under the kept names in the folder: ".bad" is 0, ".bad.N" is N.
std::vector<Kept> KeptEntries(const std::filesystem::path& file) {
  const std::string base = file.filename().string() + ".bad";
  std::vector<Kept> out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FolderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    long n;
    if (name == base) {
      n = 0;
    } else if (name.size() > base.size() + 1 && name.size() <= base.size() + 1 + kKeptDigits &&
               name.rfind(base + ".", 0) == 0 &&
               name.find_first_not_of("0123456789", base.size() + 1) == std::string::npos &&
               name[base.size() + 1] != '0') {
      n = std::strtol(name.c_str() + base.size() + 1, nullptr, 10);
    } else {
      continue;
    }
    struct stat st {};
    const bool plain = ::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode);
    out.push_back({n, plain, st.st_ctim});
  }
  std::sort(out.begin(), out.end(), [](const Kept& a, const Kept& b) { return a.number < b.number; });
  return out;
}

long NextKeptNumber(const std::vector<Kept>& kept) {
  if (kept.empty()) return 0;
  if (kept.back().number < kLastKept) return kept.back().number + 1;
  long n = 0;  // sorted: the first gap
  for (const Kept& k : kept) {
    if (k.number != n) break;
    ++n;
  }
  return n;
}

// Drops the oldest kept copies beyond the bound, never `keep` (the one just made).
void PruneKept(const std::filesystem::path& file, long keep) {
  std::vector<Kept> copies = KeptEntries(file);
  copies.erase(std::remove_if(copies.begin(), copies.end(), [](const Kept& k) { return !k.plainFile; }), copies.end());
  // Oldest first: a move to a kept name stamps the file's change time.
  std::stable_sort(copies.begin(), copies.end(), [](const Kept& a, const Kept& b) {
    if (a.changed.tv_sec != b.changed.tv_sec) return a.changed.tv_sec < b.changed.tv_sec;
    return a.changed.tv_nsec < b.changed.tv_nsec;
  });
  size_t excess = copies.size() > static_cast<size_t>(kKeptCopies) ? copies.size() - kKeptCopies : 0;
  for (size_t i = 0; i < copies.size() && excess > 0; ++i) {
    if (copies[i].number == keep) continue;
    ::unlink(KeptCopyPath(file, copies[i].number).c_str());
    --excess;
  }
}

}  // namespace

bool WriteFile(const std::filesystem::path& file, const uint8_t* bytes, size_t size, std::string* error,
               bool noReplace) {
  // A fresh name, created exclusively: nothing planted there can be followed.
  std::string temp = (file.parent_path() / (TempPrefix(file) + std::string(kTempSuffix, 'X'))).string();
  std::string reason;
  const int fd = Injected(WriteStep::Create) ? (errno = ENOSPC, -1) : ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = Reason("cannot create the temporary file");
    return false;
  }
  const size_t half = size / 2;
  bool ok = WriteAll(fd, bytes, half);
  if (ok && Injected(WriteStep::Write)) ok = (errno = ENOSPC, false);
  if (ok) ok = WriteAll(fd, bytes + half, size - half);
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
  SyncFolder(file);
  return true;
}

ReadResult ReadFile(const std::filesystem::path& file, uintmax_t maxSize, std::vector<uint8_t>* bytes,
                    std::string* reason) {
  std::vector<uint8_t> local;
  std::vector<uint8_t>& buffer = bytes ? *bytes : local;
  buffer.clear();
  // Non-blocking so that a pipe in its place cannot hold the game up.
  int fd = -1;
  if (const int injected = InjectedRead(ReadStep::Open)) errno = injected;
  else fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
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
  if (static_cast<uintmax_t>(st.st_size) > maxSize) {
    ::close(fd);
    if (reason) *reason = "it is larger than " + std::to_string(maxSize) + " bytes";
    return ReadResult::Damaged;
  }
  buffer.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  int readErrno = 0;
  while (got < buffer.size()) {
    ssize_t r;
    if (const int injected = InjectedRead(ReadStep::Read)) r = (errno = injected, -1);
    else r = ::read(fd, buffer.data() + got, buffer.size() - got);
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
    // The file shrank while being read: what is there is not the whole file.
    buffer.resize(got);
    if (reason) *reason = "it changed while being read";
    return ReadResult::Damaged;
  }
  return ReadResult::Ok;
}

std::filesystem::path KeptCopyPath(const std::filesystem::path& file, long i) {
  std::string name = file.string() + ".bad";
  if (i != 0) name.append(1, '.').append(std::to_string(i));
  return name;
}

namespace {
// Moves `file` (or, with `copyOnly`, writes `bytes`) to the next free kept name.
bool Keep(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, bool copyOnly,
          std::filesystem::path* where, std::string* why) {
  std::filesystem::path local;
  std::string localWhy;
  if (!where) where = &local;
  if (!why) why = &localWhy;
  long number = -1;
  for (int attempt = 0; attempt < 3 && number < 0; ++attempt) {
    const long next = NextKeptNumber(KeptEntries(file));
    *where = KeptCopyPath(file, next);
    if (!copyOnly && RenameNoReplace(file, *where)) {
      number = next;
    } else if (copyOnly || errno != EEXIST) {  // EEXIST: another copy took the name meanwhile
      if (!copyOnly) *why = Reason("cannot move it");
      if (bytes.empty() && !copyOnly) return false;
      if (WriteFile(*where, bytes, why, true)) {
        number = next;
      } else if (errno != EEXIST) {
        return false;
      }
    }
  }
  if (number < 0) {
    *why = "no free name for it";
    return false;
  }
  PruneKept(file, number);
  SyncFolder(file);
  return true;
}
}  // namespace

bool KeepAside(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::filesystem::path* where,
               std::string* why) {
  return Keep(file, bytes, false, where, why);
}

bool KeepCopy(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::filesystem::path* where,
              std::string* why) {
  return Keep(file, bytes, true, where, why);
}

void RemoveLeftovers(const std::filesystem::path& file) {
  const std::string prefix = TempPrefix(file), old = file.filename().string() + ".tmp";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FolderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == old || (name.size() == prefix.size() + kTempSuffix && name.rfind(prefix, 0) == 0))
      ::unlink(it->path().c_str());
  }
}

}  // namespace gh::files
