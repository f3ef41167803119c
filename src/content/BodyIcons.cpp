#include "content/BodyIcons.h"

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/Catalog.h"
#include "content/HeroGuns.h"
#include "content/TowerModel.h"
#include "content/TurretBodies.h"
#include "content/Turrets.h"
#include "data/Turret.h"
#include "data/Monster.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/icons.h"
#include "platform/ui/sprites.h"

namespace gh::content {
namespace {

constexpr int kPictureSize = 256;

// Builds the body under a hidden holder (so none of its behaviours wakes),
// takes its meshes and throws the body away again.
std::vector<ui::IconPart> PartsOfBody(const std::function<GameObject*(Transform*)>& build) {
  if (!Engine::Exists()) return {};
  GameObject* holder = NewObject("PictureHolder");
  holder->SetActive(false);
  std::vector<ui::IconPart> parts;
  if (GameObject* body = build(&holder->transform)) {
    // A picture shows the body, not the battle's bar over it.
    if (GameObject* bar = body->Find("HealthBar")) bar->SetActive(false);
    parts = ui::IconPartsOf(*body);
  }
  Engine::Get().DestroyImmediate(holder);
  return parts;
}

Sprite Register(const std::string& name, std::vector<ui::IconPart> parts, float yaw, float pitch) {
  if (ui::SpriteSize(name).x > 0) return ui::SpriteNamed(name);
  ui::IconSource source;
  source.parts = std::move(parts);
  source.view.width = source.view.height = kPictureSize;
  source.view.yawDegrees = yaw;
  source.view.pitchDegrees = pitch;
  std::string error;
  if (!ui::RegisterIconSprite(name, std::move(source), &error)) {
    Log("No picture " + name + ": " + error);
    return {};
  }
  return ui::SpriteNamed(name);
}

}  // namespace

Sprite TurretPicture(int kind) {
  // Registered with the turret definitions, from the same body model.
  const auto& turrets = TurretAssets();
  if (kind < 0 || kind >= static_cast<int>(turrets.size())) return {};
  return turrets[kind]->icon;
}

Sprite MonsterPicture(int index) {
  // Registered with the monster definitions, from the same body model.
  const auto& monsters = MonsterAssets();
  if (index < 0 || index >= static_cast<int>(monsters.size())) return {};
  return monsters[index]->icon;
}

Sprite GunPicture(int gun) {
  MeshRef mesh = HeroGunMesh(gun);
  if (!mesh) return {};
  // Side on, muzzle to the right, a little from above.
  return Register("GunPicture" + std::to_string(gun), {{mesh, glm::mat4(1), glm::vec4(1)}}, 80, 18);
}

Sprite TowerPicture() {
  const std::string name = "TowerPicture";
  if (ui::SpriteSize(name).x > 0) return ui::SpriteNamed(name);
  return Register(name, PartsOfBody([](Transform* parent) { return BuildTowerModel(parent); }), 20, 15);
}

}  // namespace gh::content
