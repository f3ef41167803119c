#pragma once

namespace gh {
// The program's command line; returns the process exit code.
int RunCli(int argc, char** argv);
}  // namespace gh
