// Phones end background apps without a quit: when the window goes to the
// background or is minimised, the lobby saves at once.
#include <SDL2/SDL.h>
#include <stdlib.h>

#include "lobby_fixture.h"
#include "platform/render/window_host.h"

namespace gh::test {
namespace {

class BackgroundSave : public LobbyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BackgroundSave, TheLobbySavesWhenTheAppLeavesTheForeground) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  render::WindowHost host;
  render::WindowOptions options;
  options.width = 320;
  options.height = 180;
  options.hidden = true;
  std::string error;
  ASSERT_TRUE(host.Open(options, &error)) << error;
  StartLobby();
  ASSERT_TRUE(host.Frame(0.02f));
  ASSERT_FALSE(FileExists());
  cash().PlayerCash(1234);

  SDL_Event e{};
  if (GetParam()) {
    e.type = SDL_APP_WILLENTERBACKGROUND;
  } else {
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  }
  SDL_PushEvent(&e);
  ASSERT_TRUE(host.Frame(0.02f));
  ASSERT_TRUE(FileExists());
  EXPECT_EQ(ReadFile().playerCash, 1234);
  // Still the same lobby: it carries on after coming back.
  EXPECT_NE(MainMenu::instance.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, BackgroundSave, ::testing::Values(true, false), [](const auto& info) {
  return std::string(info.param ? "WillEnterBackground" : "Minimised");
});

}  // namespace
}  // namespace gh::test
