#pragma once
#include <string>

namespace CLI {
class App;
}

namespace gh {

// Registers `save dump FILE [--json]` and `save new FILE`. The callbacks set
// exitCode: 0 done, 1 not a profile or cannot write (CLI11 reports bad
// arguments itself, exit 2).
void AddSaveCommand(CLI::App& app, int& exitCode);

// The shortest decimal text that reads back as exactly `v` (as float and
// through a double), so dumps are both readable and exact.
std::string FloatText(float v);

}  // namespace gh
