/*
 * Turns an argument list into one shell command, runs it and collects the exit code and both
 * outputs. Stdout comes through the pipe, while stderr goes to a file in the scratch folder, which
 * must already exist.
 */
#pragma once
// Runs other programs for the command-line and cross-implementation tests.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gh::test {

struct Ran {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A single quote cannot stand inside single quotes, so it closes the string, adds an escaped quote
// and reopens it: a'b becomes 'a'\''b'.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs argv through the shell, quoting every argument; stdout and stderr kept apart.
inline Ran RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& scratch) {
  std::string command;
  for (const auto& a : argv) command += Quote(a) + " ";
  const auto errFile = scratch / "stderr.txt";
  command += "2>" + Quote(errFile.string());
  Ran r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  // -1 stands for a shell that did not exit normally, as well as for a failed popen.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

inline bool OnPath(const std::string& program) {
  return std::system(("command -v " + Quote(program) + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string Gridhold() { return GRIDHOLD_BINARY; }

}  // namespace gh::test
