/*
 * Checks the sound component's volumes and clip choices on the headless host, without an audio
 * device. SoundScene builds the component by hand for most tests, while one test loads the real
 * battle scene through Session. The tests advance game time frame by frame, then read the source's
 * volume or the list of recorded plays. Settings and recorded plays are shared by the whole
 * process, so each test must begin by resetting what it reads.
 */
#include <gtest/gtest.h>

#include "shared/SFX.h"
#include "content/Sounds.h"
#include "data/PlayerSettings.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/time.h"
#include "tools/Session.h"

namespace gh {
namespace {

struct SoundScene {
  Engine engine;
  HeadlessHost host;
  SFX* sfx = nullptr;
  ui::Slider* musicSlider = nullptr;
  explicit SoundScene(float music) {
    PlayerSettings::music = music;
    PlayerSettings::sfx = 50;
    // Plays recorded by an earlier test would otherwise be counted in this one.
    ClearRecordedPlays();
    GameObject* o = NewObject("SFX");
    auto* m = o->AddComponent<AudioSource>();
    auto* e = o->AddComponent<AudioSource>();
    sfx = o->AddComponent<SFX>();
    sfx->musicSource = m;
    sfx->audioSource = e;
    sfx->singleClips = content::CueClips();
    sfx->openClips = content::OpenClips();
    sfx->closeClips = content::CloseClips();
    sfx->openSound.assign(1, false);
    musicSlider = NewObject("MusicSlider")->AddComponent<ui::Slider>();
    // Sets the slider to match the setting without running its change handler.
    musicSlider->SetValueWithoutNotify(music);
    sfx->musicManager = musicSlider;
  }
  // The settings are static and would carry over into the next test.
  ~SoundScene() { PlayerSettings::music = PlayerSettings::sfx = 50; }
};

TEST(SFX, SceneStartFadesMusicInFromSilenceOverOneSecond) {
  SoundScene s(80);
  s.host.Frame();
  EXPECT_LT(s.sfx->musicSource->volume, 0.05f);
  s.host.Frames(29);
  // Thirty frames have run, half of the one-second fade, so a setting of 80 has reached half of
  // 0.8.
  EXPECT_NEAR(s.sfx->musicSource->volume, 0.4f, 0.02f);
  s.host.Frames(40);
  EXPECT_FLOAT_EQ(s.sfx->musicSource->volume, 0.8f);
  EXPECT_FLOAT_EQ(s.sfx->audioSource->volume, 0.5f);
}

// The battle's music starts while the scene still loads, before any game
// time runs: it must start silent there, not at full level until the fade.
TEST(SFX, TheBattlesMusicStartsSilentWhileTheSceneLoads) {
  Session session(1);
  ResetProcessState();
  ClearRecordedPlays();
  session.StartBattle(0, 0, 1, 1);
  const double start = Time::time;
  bool started = false;
  // Frames spent loading may not advance game time, so the loop stops on the clock, 0.05 seconds
  // in, with 600 frames as the limit if it never moves.
  for (int i = 0; i < 600 && Time::time - start < 0.05; ++i) {
    session.host.Frame();
    for (const AudioPlay& p : RecordedPlays())
      if (!p.oneShot) {
        started = true;
        EXPECT_LT(p.volume, 0.01f) << p.clip << " began loud";
      }
    SFX* sfx = SFX::instance.get();
    if (sfx && sfx->musicSource) {
      EXPECT_LT(sfx->musicSource->volume, 0.1f) << "at frame " << i;
    }
  }
  EXPECT_TRUE(started) << "the battle's music never started";
}

// Settings run from 0 to 100, but value and expectedEnd are source volumes from 0 to 1.
struct FadeCase {
  float music;
  float time, value;
  float expectedEnd;
};

class MusicFadeOut : public ::testing::TestWithParam<FadeCase> {};

TEST_P(MusicFadeOut, NeverRaisesTheMusic) {
  FadeCase c = GetParam();
  SoundScene s(c.music);
  s.host.Frames(90);  // past the fade-in
  s.sfx->ReduceMusicOverTime(c.time, c.value);
  // Runs five frames past the end of the fade: two seconds give 125 frames.
  s.host.Frames(static_cast<int>(c.time * 60) + 5);
  EXPECT_NEAR(s.sfx->musicSource->volume, c.expectedEnd, 1e-4);
}

// Music at 5 plays at 0.05, already below the target of 0.1, so it must stay there; music at 50
// does come down from 0.5 to 0.1.
INSTANTIATE_TEST_SUITE_P(Cases, MusicFadeOut,
                         ::testing::Values(FadeCase{0, 1, 0, 0}, FadeCase{5, 2, 0.1f, 0.05f},
                                           FadeCase{50, 2, 0.1f, 0.1f}, FadeCase{50, 1, 0, 0}));

TEST(SFX, PairedClipsAlternateOpenThenClose) {
  SoundScene s(50);
  s.host.Frame();
  s.sfx->PlaySoundClip(0);
  s.sfx->PlaySoundClip(0);
  s.sfx->PlaySoundClip(0);
  std::vector<std::string> clips;
  for (auto& p : RecordedPlays())
    if (p.oneShot) clips.push_back(p.clip);
  EXPECT_EQ(clips, (std::vector<std::string>{"menu_open", "menu_close", "menu_open"}));
}

TEST(SFX, CuesPlayTheirClipAtTheEffectsVolume) {
  SoundScene s(50);
  // Set after SoundScene, whose constructor puts the effects setting at 50.
  PlayerSettings::sfx = 30;
  s.host.Frame();
  s.sfx->PlaySingleSoundClip(10);
  s.sfx->PlaySingleSoundClip(3);
  ASSERT_EQ(RecordedPlays().size(), 2u);
  EXPECT_EQ(RecordedPlays()[0].clip, "incoming_wave");
  EXPECT_EQ(RecordedPlays()[1].clip, "error");
  EXPECT_FLOAT_EQ(RecordedPlays()[1].volume, 0.3f);
}

TEST(SFX, SliderChangesClampToTheSourceRange) {
  SoundScene s(50);
  // Lets the opening fade finish first, so that it cannot change the volume under test.
  s.host.Frames(90);
  s.musicSlider->maxValue = 200;  // a slider out of range must still give 0..1
  s.musicSlider->SetValueWithoutNotify(150);
  s.sfx->ChangeMusicVolume();
  EXPECT_FLOAT_EQ(s.sfx->musicSource->volume, 1.0f);
}

}  // namespace
}  // namespace gh
