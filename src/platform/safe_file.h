#pragma once
// Every file the game writes goes through here. A write never leaves half a
// file behind: the bytes go to a fresh temporary file in the same folder
// (created exclusively, so a planted link is never followed), are flushed to
// disk and renamed over the old file in one step. A file found damaged is kept
// aside under a name never used before ("<name>.bad", "<name>.bad.1", ...)
// before anything can write over it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gh::files {

// Replaces `file` with `bytes`. False with a reason; `file` is then as it
// was. With `noReplace` an existing file is never replaced (the write fails).
bool WriteFile(const std::filesystem::path& file, const uint8_t* bytes, size_t size, std::string* error,
               bool noReplace = false);
inline bool WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string* error,
                      bool noReplace = false) {
  return WriteFile(file, bytes.data(), bytes.size(), error, noReplace);
}
inline bool WriteFile(const std::filesystem::path& file, std::string_view text, std::string* error,
                      bool noReplace = false) {
  return WriteFile(file, reinterpret_cast<const uint8_t*>(text.data()), text.size(), error, noReplace);
}

// Reads a whole file of at most `maxSize` bytes without blocking on a pipe
// or following it into a device. `reason` says why it is not Ok.
enum class ReadResult { Ok, Missing, Empty, Unreadable, Damaged };
ReadResult ReadFile(const std::filesystem::path& file, uintmax_t maxSize, std::vector<uint8_t>* bytes,
                    std::string* reason);

// The names damaged files are kept under: "<file>.bad", "<file>.bad.1", ...
std::filesystem::path KeptCopyPath(const std::filesystem::path& file, long i);
// Moves `file` aside under the next free kept name and drops the oldest kept
// copies beyond kKeptCopies. If it cannot be moved, `bytes` (when not empty:
// the whole file) is written there instead. False with a reason when no copy
// could be kept: the caller must then not write over `file`.
bool KeepAside(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::filesystem::path* where,
               std::string* why);
// The same, but `file` stays where it is: `bytes` (what it held when read)
// are written under the kept name. For a file that was only partly usable.
bool KeepCopy(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::filesystem::path* where,
              std::string* why);
constexpr int kKeptCopies = 10;

// Removes the temporary files a killed write of `file` left behind (and the
// fixed "<file>.tmp" older builds used). Never follows a link.
void RemoveLeftovers(const std::filesystem::path& file);

// Test seams. `failAt` is asked before each step of a write; true makes that
// step fail as a full disk would (a failing write stops after half the bytes).
// `readFault`: a non-zero errno makes that step of a read fail with it.
enum class WriteStep { Create, Write, Flush, Rename };
inline std::function<bool(WriteStep)> failAt;
enum class ReadStep { Open, Read };
inline std::function<int(ReadStep)> readFault;

}  // namespace gh::files
