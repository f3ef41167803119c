// The game in its window quits the same way on SIGINT and SIGTERM as on a
// closed window: the lobby saves its profile on the way out.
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

TEST_P(QuitSignalTest, TheLobbySavesOnTheWayOut) {
  const std::string data = (dir_ / "data").string();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    execl(GRIDHOLD_BINARY, GRIDHOLD_BINARY, "play", "--data-dir", data.c_str(), "--size", "320x180",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // Let the lobby come up, then ask the game to stop.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_EQ(kill(pid, GetParam()), 0);
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 1200 && done == 0; ++i) {
    done = waitpid(pid, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the game did not quit";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(std::filesystem::exists(data + "/player.save"));
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return std::string(info.param == SIGINT ? "Interrupt" : "Terminate"); });

}  // namespace
}  // namespace gh::test
