// libFuzzer target: the profile's file handling on a scratch folder. Each input
// is a list of steps (plant a file, a link or a folder, load, save, reset,
// make the next write or read fail) and after every step the folder must keep
// its promises: a save that succeeds leaves exactly its bytes as a plain file,
// one that fails leaves the old file; a kept copy never changes; no more
// copies are kept than the bound; nothing outside the folder is touched, even
// through a planted link; the start clears what killed saves left behind.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/PlayerData.h"
#include "data/PlayerDataCodec.h"
#include "data/SaveSystem.h"
#include "platform/log.h"
#include "platform/problems.h"

namespace fs = std::filesystem;
using gh::SaveSystem;

namespace {

struct Folder {
  fs::path root, dir, victim;
  Folder() {
    // tmpfs where there is one: the steps flush files to disk often.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "gridhold-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    root = pattern;
    dir = root / "data";
    victim = root / "victim";
    gh::SetLogSink([](std::string_view) {});
  }
};

Folder& Scratch() {
  static Folder f;
  return f;
}

std::vector<uint8_t> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plants a plain file, replacing what is there (a planted link included:
// the harness itself must not write through one).
void Put(const fs::path& p, const std::vector<uint8_t>& bytes) {
  ::unlink(p.c_str());
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;  // a folder is there
  if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) < 0) abort();
  ::close(fd);
}

bool IsLink(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsFile(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Exists(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

struct Reader {
  const uint8_t* p;
  size_t n;
  bool more() const { return n > 0; }
  uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  std::vector<uint8_t> take(size_t count) {
    count = std::min(count, n);
    std::vector<uint8_t> out(p, p + count);
    p += count, n -= count;
    return out;
  }
};

gh::PlayerData Record(uint8_t seed) {
  gh::PlayerData d;
  d.playerCash = seed * 37;
  d.playerLVL = 1 + seed % 9;
  d.seenMonsters = std::vector<int>(seed % 5, 2);
  d.ownedTurrets = std::vector<int>{};
  d.equippedTurrets = std::vector<int>{};
  d.gunPartsOwned = std::vector<int>(14, seed % 3);
  d.gunsUnlocked = std::vector<bool>{false, seed % 2 == 1, false};
  d.selectedGunIndex = 3;
  return d;
}

// Names of the kept copies now in the folder: plain files only, a folder or
// a link planted under such a name is none.
std::vector<std::string> KeptNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("player.save.bad", 0) == 0 && IsFile(e.path())) names.push_back(name);
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Folder& f = Scratch();
  std::error_code ec;
  fs::remove_all(f.dir, ec);
  fs::create_directories(f.dir);
  const std::vector<uint8_t> victimBytes = {'v', 'i', 'c', 't', 'i', 'm'};
  Put(f.victim, victimBytes);
  SaveSystem::path = f.dir / "player.save";
  SaveSystem::failAt = nullptr;
  SaveSystem::readFault = nullptr;
  gh::problems::Clear();
  const fs::path& file = SaveSystem::path;

  // Copies this input kept, with what they held when kept.
  std::map<std::string, std::vector<uint8_t>> kept;
  Reader in{data, size};
  int steps = 0;
  while (in.more() && ++steps <= 64) {
    const uint8_t op = in.byte();
    const uint8_t arg = in.byte();
    switch (op % 10) {
      case 0:  // any bytes as the profile
        Put(file, in.take(arg));
        break;
      case 1:  // a real profile, whole or cut
      {
        std::vector<uint8_t> bytes = gh::EncodePlayerData(Record(arg));
        if (arg & 0x80) bytes.resize(bytes.size() * (arg & 0x7f) / 128);
        Put(file, bytes);
        break;
      }
      case 2: {  // a link to the victim where a temporary file or the profile may go
        const char* names[] = {"player.save.tmp", "player.save.tmp-000000", "player.save", "player.save.bad",
                               "player.save.bad.1"};
        const fs::path at = f.dir / names[arg % 5];
        fs::remove(at, ec);
        fs::create_symlink(f.victim, at, ec);
        break;
      }
      case 3: {  // a folder in the place of a file
        const char* names[] = {"player.save", "player.save.bad", "player.save.bad.2", "player.save.tmp-abcdef"};
        fs::create_directory(f.dir / names[arg % 4], ec);
        break;
      }
      case 4: {  // start of a lobby
        const std::vector<std::string> before = KeptNames(f.dir);
        const bool wasFile = IsFile(file) || IsLink(file);
        const std::vector<uint8_t> old = wasFile ? Bytes(file) : std::vector<uint8_t>{};
        const auto loaded = SaveSystem::LoadInfo();
        SaveSystem::readFault = nullptr;
        // What killed saves leave (files and links) is gone.
        for (const auto& e : fs::directory_iterator(f.dir)) {
          const std::string name = e.path().filename().string();
          if (name.rfind("player.save.tmp", 0) == 0 && !fs::is_directory(fs::symlink_status(e.path())))
            __builtin_trap();
        }
        // A broken file (or a link to one) was moved to a new name, with its bytes.
        const std::vector<std::string> after = KeptNames(f.dir);
        for (const auto& name : after) {
          if (std::find(before.begin(), before.end(), name) != before.end()) continue;
          if (!wasFile || loaded || Bytes(f.dir / name) != old) __builtin_trap();
          kept[name] = old;
        }
        if (after.size() > before.size() && after.size() > static_cast<size_t>(SaveSystem::kKeptCopies))
          __builtin_trap();
        break;
      }
      case 5: {  // a save
        const bool wasThere = Exists(file);
        const std::vector<uint8_t> old = IsFile(file) || IsLink(file) ? Bytes(file) : std::vector<uint8_t>{};
        const std::vector<uint8_t> bytes = gh::EncodePlayerData(Record(arg));
        std::string error;
        const bool ok = SaveSystem::WriteRecord(file, Record(arg), &error);
        SaveSystem::failAt = nullptr;
        if (ok) {
          if (!IsFile(file) || Bytes(file) != bytes) __builtin_trap();
        } else {
          if (error.empty() || Exists(file) != wasThere) __builtin_trap();
          if (wasThere && !fs::is_directory(file) && Bytes(file) != old) __builtin_trap();
        }
        break;
      }
      case 6:  // reset of all progress
        SaveSystem::ResetInfo();
        if (IsFile(file) || IsLink(file)) __builtin_trap();
        break;
      case 7: {  // the next write fails at one of its steps
        const auto step = static_cast<SaveSystem::WriteStep>(arg % 4);
        SaveSystem::failAt = [step](SaveSystem::WriteStep s) { return s == step; };
        break;
      }
      case 8: {  // the next read fails
        const auto step = static_cast<SaveSystem::ReadStep>(arg % 2);
        const int error = (arg & 2) ? EIO : EACCES;
        SaveSystem::readFault = [step, error](SaveSystem::ReadStep s) { return s == step ? error : 0; };
        break;
      }
      case 9: {  // a copy an earlier run kept, where there is none yet; 15 stands for the last number
        const int i = arg % 16 == 15 ? 999999999 : arg % 16;
        if (!Exists(SaveSystem::KeptCopyPath(i))) Put(SaveSystem::KeptCopyPath(i), in.take(arg % 7));
        break;
      }
    }
    // Kept copies never change while they are there; the victim never changes.
    for (const auto& [name, bytes] : kept)
      if (IsFile(f.dir / name) && Bytes(f.dir / name) != bytes) __builtin_trap();
    if (IsLink(f.victim) || Bytes(f.victim) != victimBytes) __builtin_trap();
  }
  return 0;
}
