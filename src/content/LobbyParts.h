#pragma once
// The pieces of the lobby scene that other content files build.
#include <string>

namespace gh {
class CashAndExp;
class GameObject;
class MainMenu;
class ModeDetails;
class Scene;
class Transform;
}  // namespace gh

namespace gh::content {

struct LobbyRefs {
  Scene* scene = nullptr;
  Transform* canvas = nullptr;  // the canvas root
  Transform* home = nullptr;    // the home screen (the lobby panel)
  MainMenu* menu = nullptr;
  CashAndExp* cash = nullptr;
  ModeDetails* modes = nullptr;
};

// A screen over the home screen: hidden, centred, with its title and a close
// button named `name` + "CloseButton". Opened with MainMenu::OpenPanel.
GameObject* LobbyPanel(LobbyRefs& refs, const std::string& name, const std::string& title);

// The mode selection with its three cards (the selection screen).
void BuildSelectionScreen(LobbyRefs& refs);
// The shop's and the equipment's screens inside their panels.
void BuildShopScreen(LobbyRefs& refs, GameObject* panel);
void BuildEquipmentScreen(LobbyRefs& refs, GameObject* panel);
// Settings (volumes, reset of all progress) and the screens still to come.
void BuildSettingsPanel(LobbyRefs& refs, GameObject* panel);
void BuildComingPanel(LobbyRefs& refs, GameObject* panel, const std::string& text);
// The workshop, the monster book and the daily reward inside their panels.
void BuildWorkshop(LobbyRefs& refs, GameObject* panel);
void BuildMonsterBook(LobbyRefs& refs, GameObject* panel);
void BuildDailyReward(LobbyRefs& refs, GameObject* panel);
// The marker on the home screen's daily reward button (after the buttons).
void AddRewardIndicator(LobbyRefs& refs);

// Gathers the row of screen buttons, the selection screen, the dimmer and
// every panel under one "Windows" object just above the home screen; returns it.
GameObject* StackWindows(LobbyRefs& refs);
// The equipment's PURCHASE button, which opens the shop.
void AddShopShortcut(LobbyRefs& refs, GameObject* equipment, GameObject* shop);
// The back button's "Quit?" over the whole lobby, hidden until asked.
void AddQuitQuestion(LobbyRefs& refs);

// Card pictures of the three biomes, registered under the cards' icon names.
void RegisterCardPictures();

}  // namespace gh::content
