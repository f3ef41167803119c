#pragma once
#include <filesystem>
#include <string>

namespace gh::files {

// The persistent data folder: --data-dir, else $XDG_DATA_HOME/gridhold,
// else ~/.local/share/gridhold. Created on first use.
std::filesystem::path PersistentDataPath();
void SetPersistentDataPath(const std::filesystem::path& dir);

}  // namespace gh::files
