// The turret shop's screen inside its lobby panel.
#include "content/LobbyParts.h"
#include "content/UiKit.h"

namespace gh::content {

void BuildShopScreen(LobbyRefs& refs, GameObject* panel) {
  (void)refs;
  // The shop's entries and detail panel come with the shop itself.
  UiLabel("Soon", &panel->transform, {0.5f, 0.5f}, {0, 0}, {1100, 120}, "The turret shop is not open yet.", 48,
          Hex(0xDCDDE1));
}

}  // namespace gh::content
