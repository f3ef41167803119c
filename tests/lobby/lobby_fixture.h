#pragma once
// Runs the real lobby scene that content builds, on the headless host, with
// the profile in a fresh folder and a fresh run of the process around each test.
#include <gtest/gtest.h>

#include "app/LoadingScript.h"

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

#include "shared/SFX.h"
#include "app/Tutorial.h"
#include "battle/GameManager.h"
#include "data/Monster.h"
#include "battle/Tower.h"
#include "shared/Timeline.h"
#include "content/Catalog.h"
#include "content/Turrets.h"
#include "data/Card.h"
#include "data/ModeDetails.h"
#include "data/PlayerData.h"
#include "data/SaveSystem.h"
#include "data/Turret.h"
#include "lobby/CashAndExp.h"
#include "lobby/LobbyWidgets.h"
#include "lobby/MainMenu.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/horizontal_selector.h"
#include "platform/ui/state_animation.h"
#include "platform/ui/widgets.h"
#include "tools/Session.h"

namespace gh::test {

class LobbyTest : public ::testing::Test {
 protected:
  static constexpr int kEmptyScene = 9;
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "gridhold-lobby-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    savedPath_ = SaveSystem::path;
    SaveSystem::path = dir_ / "player.save";
    // The path set here stays through every reset (it is not the derived one).
    ResetProcessState();
    // A lobby with no file plays the tutorial, which holds every other control
    // behind its overlay: tests of other screens start without it.
    Tutorial::dontPlayTutorial = true;
    ListenToTimeline();
    session_ = std::make_unique<Session>(7);
    // An empty scene to leave the lobby for without building a battle.
    session_->engine.RegisterScene(kEmptyScene, "Empty", [](Scene&) {});
  }
  void TearDown() override {
    session_.reset();
    ResetProcessState();
    SaveSystem::path = savedPath_;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The process ends here, as the game's does after a quit or a kill: nothing
  // more runs (objects are freed without being disabled), and a new start
  // begins with only what is on disk. Call session().engine.Quit() first for a quit.
  void NewRun() {
    session_.reset();
    ResetProcessState();
    Tutorial::dontPlayTutorial = true;
    ListenToTimeline();
    session_ = std::make_unique<Session>(7);
    session_->engine.RegisterScene(kEmptyScene, "Empty", [](Scene&) {});
  }
  // Frames until a battle other than `old` has started; null if none does.
  GameManager* RunUntilBattle(const GameManager* old = nullptr) {
    for (int i = 0; i < 60 * 60; ++i) {
      GameManager* gm = GameManager::instance.get();
      if (gm && gm != old && gm->isSetUp()) return gm;
      Frames(1);
    }
    return nullptr;
  }
  // Frames until the lobby has started again after a battle.
  bool RunUntilLobby() {
    for (int i = 0; i < 60 * 30; ++i) {
      if (session_->engine.activeScene().buildIndex == 0 && MainMenu::instance && !GameManager::instance) {
        Frames(2);
        return true;
      }
      Frames(1);
    }
    return false;
  }
  // Ends the running battle: the tower falls for a defeat, or the level end
  // comes with it standing for a victory; frames until the end screen shows.
  bool EndBattle(bool victory) {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return false;
    if (!victory)
      if (Tower* t = gm->tower.get()) t->DamageCheck(t->currentHP + 1);
    gm->GameOver();
    for (int i = 0; i < 60 * 10 && gm->endScreen->alpha < 1; ++i) Frames(1);
    return gm->endScreen->alpha >= 1 && gm->VICTORY == victory;
  }

  Session& session() { return *session_; }
  // Loads the lobby scene (leaving whatever ran before, as a scene change does)
  // and runs its first frames.
  void StartLobby() {
    session_->engine.LoadScene(0);
    session_->host.Frames(2);
  }
  // Leaves the lobby as a scene change does (it saves as it unloads).
  void LeaveLobby() {
    session_->engine.LoadScene(kEmptyScene);
    Frames(1);
  }
  void Frames(int n) { session_->host.Frames(n); }
  void RunSeconds(double s) { session_->host.RunUntilGameTime(Time::time + s); }
  // A finger on the widget's centre: false (and the reason logged) when
  // something else would take the touch.
  bool Press(const std::string& name) {
    std::string why;
    bool ok = ui::EventSystem::PressByName(name, &why);
    if (!ok) ADD_FAILURE() << "press " << name << ": " << why;
    Frames(1);
    return ok;
  }
  MainMenu& menu() { return *MainMenu::instance.get(); }
  CashAndExp& cash() { return *menu().cashAndExp; }
  ModeDetails& modes() { return *menu().modeDetails; }
  std::vector<std::string> LevelList(int card) {
    std::vector<std::string> out;
    for (auto& item : modes().levelSelector[card]->items()) out.push_back(item.text);
    return out;
  }
  bool FileExists() const { return std::filesystem::exists(SaveSystem::path); }
  PlayerData ReadFile() {
    PlayerData d;
    std::string why;
    EXPECT_EQ(SaveSystem::ReadRecord(SaveSystem::path, d, &why), SaveSystem::ReadResult::Ok) << why;
    return d;
  }
  void WriteFile(const PlayerData& d) {
    std::string why;
    ASSERT_TRUE(SaveSystem::WriteRecord(SaveSystem::path, d, &why)) << why;
  }
  // The record a brand-new player's lobby writes, as a base to change.
  PlayerData NewPlayerRecord() {
    StartLobby();
    LeaveLobby();
    PlayerData d = ReadFile();
    std::filesystem::remove(SaveSystem::path);
    ResetProcessState();
    ListenToTimeline();
    return d;
  }
  int CountCue(int cue) const {
    int n = 0;
    for (int c : cues) n += c == cue ? 1 : 0;
    return n;
  }

  std::vector<int> cues;
  std::vector<std::string> popups;
  std::filesystem::path dir_;

 private:
  // A reset drops the sink with the rest of the run.
  void ListenToTimeline() {
    Timeline::sink = [this](const TimelineEvent& e) {
      if (e.type == "cue") cues.push_back(e.a);
      if (e.type == "popup") popups.push_back(e.text);
    };
  }
  std::filesystem::path savedPath_;
  std::unique_ptr<Session> session_;
};

}  // namespace gh::test
