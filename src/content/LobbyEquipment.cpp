// The equipment screen inside its lobby panel.
#include "content/LobbyParts.h"
#include "content/UiKit.h"

namespace gh::content {

void BuildEquipmentScreen(LobbyRefs& refs, GameObject* panel) {
  (void)refs;
  // The turret and gun tabs come with the equipment itself.
  UiLabel("Soon", &panel->transform, {0.5f, 0.5f}, {0, 0}, {1100, 120}, "Equipment is not ready yet.", 48,
          Hex(0xDCDDE1));
}

}  // namespace gh::content
