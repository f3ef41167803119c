// The window host's real mixer on SDL's disk driver: what the game plays ends
// up in the file the driver writes, at the level the game asks for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include "shared/SFX.h"
#include "shared/SoundIndexes.h"
#include "data/PlayerSettings.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/render/audio_device.h"
#include "platform/time.h"
#include "tools/Session.h"

namespace gh {
namespace {

// The device writes 16-bit stereo at 44.1 kHz; the file grows in real time.
class DiskDevice {
 public:
  DiskDevice() {
    path_ = ::testing::TempDir() + "gridhold_audio_" + std::to_string(::getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
  }
  ~DiskDevice() {
    render::CloseAudioDevice();
    unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove(path_);
  }
  size_t size() const {
    std::error_code ec;
    auto n = std::filesystem::file_size(path_, ec);
    return ec ? 0 : static_cast<size_t>(n);
  }
  // Root mean square of the samples written between two sizes, 0..1.
  double Rms(size_t from, size_t to) const {
    std::ifstream in(path_, std::ios::binary);
    from &= ~size_t{3};
    to &= ~size_t{3};
    if (to <= from) return 0;
    std::vector<int16_t> s((to - from) / 2);
    in.seekg(static_cast<std::streamoff>(from));
    in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
    double sum = 0;
    for (int16_t v : s) sum += (v / 32768.0) * (v / 32768.0);
    return s.empty() ? 0 : std::sqrt(sum / s.size());
  }
  std::string path_;
};

constexpr double kBytesPerSecond = 44100 * 2 * 2;

// Frames until `seconds` of game time have passed and the device has written
// at least that much sound; then the RMS of what it wrote meanwhile. A frame
// runs only once the device has caught up with the game's clock, so a busy
// machine that starves the device makes this slower, not different: the
// level the game sets and the sound written at it stay in step.
double Play(Session& s, const DiskDevice& disk, double seconds) {
  size_t from = disk.size();
  const double start = Time::time, until = start + seconds;
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((Time::time < until || disk.size() < from + static_cast<size_t>(seconds * kBytesPerSecond)) &&
         std::chrono::steady_clock::now() < giveUp) {
    const bool caughtUp = disk.size() >= from + static_cast<size_t>((Time::time - start) * kBytesPerSecond);
    if (Time::time < until && caughtUp) s.host.Frame();
    UpdateAudio();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  return disk.Rms(from, disk.size());
}

TEST(AudioDevice, CuesAndBattleMusicReachTheDeviceAtTheirLevels) {
  DiskDevice disk;
  ASSERT_TRUE(render::OpenAudioDevice());
  Session session(1);
  ResetProcessState();
  session.StartBattle(0, 0, 1, 1);
  SFX* sfx = SFX::instance.get();
  ASSERT_NE(sfx, nullptr);

  // The scene's music starts at once and fades in from silence over a second.
  double fadeStart = Play(session, disk, 0.25);
  Play(session, disk, 1.0);
  double full = Play(session, disk, 1.2);
  EXPECT_GT(full, 0.01) << "the music never reached the device";
  EXPECT_GT(full, 3 * fadeStart) << "no fade-in: " << fadeStart << " then " << full;

  // The pause menu's music slider sets the level.
  ASSERT_NE(sfx->musicManager, nullptr);
  sfx->musicManager->SetValue(10);
  Play(session, disk, 0.1);
  double quiet = Play(session, disk, 1.2);
  EXPECT_GT(quiet, 0.0005);
  EXPECT_NEAR(quiet / full, 0.2, 0.1) << "music at 10 of 50 should play at a fifth of the level";

  // With the music off the stream is silent, until a cue plays.
  sfx->musicManager->SetValue(0);
  Play(session, disk, 0.15);
  double silence = Play(session, disk, 0.3);
  SFX::Cue(INCOMING_WAVE);
  double horn = Play(session, disk, 0.6);
  EXPECT_LT(silence, 1e-4);
  EXPECT_GT(horn, 0.01) << "the wave horn never reached the device";
}

TEST(AudioDevice, NoDeviceMeansSilenceWithOneLogLine) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  LogCapture log;
  EXPECT_FALSE(render::OpenAudioDevice());
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("No audio device"), std::string::npos);
  EXPECT_EQ(CurrentAudioBackend(), nullptr);
}

}  // namespace
}  // namespace gh
