#include "content/Battlefield.h"

#include "platform/engine.h"

namespace gh::content {

// Stand-in until the generator lands: a capture point at the tower and two
// spawn points at the field's edge; the driver starts at once.
GameObject* BuildBattlefield(const BattlefieldRefs& refs) {
  Scene& s = *refs.scene;
  GameObject* capture = s.CreateObject("CapturePoint");
  capture->tag = "Capture";
  GameObject* spawn1 = s.CreateObject("SpawnPoint1");
  spawn1->tag = "Spawn";
  spawn1->transform.localPosition = {-30, 0, 0};
  GameObject* spawn2 = s.CreateObject("SpawnPoint2");
  spawn2->tag = "Spawn";
  spawn2->transform.localPosition = {0, 0, 30};
  if (refs.manager) refs.manager->SetActive(true);
  if (refs.player) refs.player->SetActive(true);
  return nullptr;
}

}  // namespace gh::content
