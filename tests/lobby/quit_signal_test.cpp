// The game in its window quits the same way on SIGINT and SIGTERM as on a
// closed window: the lobby saves its profile on the way out.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "lobby_fixture.h"

namespace gh::test {
namespace {

class QuitSignalTest : public LobbyTest, public ::testing::WithParamInterface<int> {};

// Reads the child's stderr until `line` shows or `seconds` pass; returns what it read.
std::string ReadUntil(int fd, const std::string& line, int seconds, bool* seen) {
  std::string text;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  *seen = false;
  while (!*seen && std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;  // the game ended before it was ready
    text.append(buf, static_cast<size_t>(n));
    *seen = text.find(line + "\n") != std::string::npos;
  }
  return text;
}

void Drain(int fd) {
  char buf[4096];
  while (read(fd, buf, sizeof buf) > 0) {
  }
}

TEST_P(QuitSignalTest, TheLobbySavesOnTheWayOut) {
  const std::string data = (dir_ / "data").string();
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    dup2(err[1], STDERR_FILENO);
    close(err[0]);
    close(err[1]);
    execl(GRIDHOLD_BINARY, GRIDHOLD_BINARY, "play", "--data-dir", data.c_str(), "--size", "320x180",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err[1]);
  // The lobby is up once the game says so (slow under the sanitizers on loaded cores).
  bool ready = false;
  const std::string said = ReadUntil(err[0], "gridhold: ready", 240, &ready);
  if (!ready) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(err[0]);
    FAIL() << "the game never said it was ready; its stderr:\n" << said;
  }
  ASSERT_EQ(kill(pid, GetParam()), 0);
  // Keep reading so the game never blocks on a full pipe while it saves.
  fcntl(err[0], F_SETFL, fcntl(err[0], F_GETFL) | O_NONBLOCK);
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 1200 && done == 0; ++i) {
    Drain(err[0]);
    done = waitpid(pid, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  close(err[0]);
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the game did not quit";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(std::filesystem::exists(data + "/player.save"));
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGINT, SIGTERM), [](const auto& info) {
  return std::string(info.param == SIGINT ? "Interrupt" : "Terminate");
});

}  // namespace
}  // namespace gh::test
