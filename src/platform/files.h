#pragma once
#include <filesystem>
#include <string>

namespace gh::files {

// The persistent data folder: --data-dir, else $XDG_DATA_HOME/gridhold,
// else ~/.local/share/gridhold. Created on first use.
std::filesystem::path PersistentDataPath();
void SetPersistentDataPath(const std::filesystem::path& dir);
// Tells the host that a file in the data folder is complete. The browser
// keeps the folder in memory and copies it to its storage on this call; on
// the desktop the file is already on disk.
void PersistentDataWritten();

}  // namespace gh::files
