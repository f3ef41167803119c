// The settings panel over the dimmer, and the game services: sign-in at
// lobby start and the four achievements.
#include "shared/SFX.h"
#include "data/Card.h"
#include "data/LevelNumber.h"
#include "data/SaveSystem.h"
#include "lobby/CashAndExp.h"
#include "lobby/GPGSIds.h"
#include "lobby/MainMenu.h"
#include "platform/services.h"
#include "platform/ui/ui_tweens.h"
#include "platform/ui/widgets.h"

namespace gh {

void MainMenu::SettingsMenuToggle() {
  const float target = menuOpen ? 0.0f : 1.0f;
  const bool opening = !menuOpen;
  if (settingsMenu) {
    settingsMenu->gameObject->SetActive(true);
    ui::FadeAlpha(settingsMenu, target, 0.3f).setIgnoreTimeScale();
    settingsMenu->interactable = settingsMenu->blocksRaycasts = opening;
  }
  if (blur) {
    blur->interactable = blur->blocksRaycasts = opening;
    blur->alpha = target;
  }
  // Like every other panel, it covers the home screen, whose carousel then waits.
  if (lobby) {
    lobby->alpha = opening ? 0.5f : 1.0f;
    lobby->interactable = !opening;
  }
  if (SFX* s = SFX::instance.get()) s->PlaySoundClip(0);
  // Closing keeps the volumes just set, whatever ends the run next.
  if (!opening) SaveSettings();
  menuOpen = !menuOpen;
}

void MainMenu::OpenSettings() {
  if (!menuOpen) SettingsMenuToggle();
}

void MainMenu::CloseSettings() {
  if (menuOpen) SettingsMenuToggle();
}

bool MainMenu::CardConquered(const Card& card) {
  // Its furthest level is the last one, 5-10. The card's progress stops at 98
  // there (a win on 5-10 moves nothing), so 100 is never reached.
  return LevelNumber(card.MainLevel(), card.SubLevel()) >= kLevelCount;
}

void MainMenu::ActivateGameServices() {
  GameServices& client = services::Client();
  // The local client keeps its record beside the profile.
  if (auto* local = dynamic_cast<LocalGameServices*>(&client)) local->SetFolder(SaveSystem::Path().parent_path());
  client.Activate();
  client.Describe(GPGSIds::achievement_biome_conqueror___grasslands, "Biome Conqueror: Grasslands");
  client.Describe(GPGSIds::achievement_biome_conqueror___snowlands, "Biome Conqueror: Snowlands");
  client.Describe(GPGSIds::achievement_biome_conqueror__dunes, "Biome Conqueror: Dunes");
  client.Describe(GPGSIds::achievement_no_more_a_beginner, "No More a Beginner");
}

void MainMenu::SignIn() {
  // Nothing waits for the answer: the achievement check below looks at the
  // sign-in state as it is by then.
  services::Client().Authenticate([](bool) {});
}

void MainMenu::CheckAchievements() {
  GameServices& client = services::Client();
  if (!client.IsAuthenticated()) return;
  const char* biomes[3] = {GPGSIds::achievement_biome_conqueror___grasslands,
                           GPGSIds::achievement_biome_conqueror___snowlands,
                           GPGSIds::achievement_biome_conqueror__dunes};
  for (int i = 0; i < 3; ++i)
    if (cards[i] && CardConquered(*cards[i])) client.ReportProgress(biomes[i], 100);
  if (cashAndExp && cashAndExp->PlayerLVL() >= 10) client.ReportProgress(GPGSIds::achievement_no_more_a_beginner, 100);
}

}  // namespace gh
