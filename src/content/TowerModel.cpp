#include "content/TowerModel.h"

#include "battle/Tower.h"
#include "platform/physics.h"
#include "platform/look_at.h"

#include <glm/gtc/matrix_transform.hpp>

#include "content/BiomeTiles.h"
#include "content/UiKit.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/navmesh_surface.h"
#include "platform/physics.h"

namespace gh::content {
namespace {

constexpr float kBarWidth = 6.0f;

struct TowerMeshes {
  MeshRef body, barBack, barFill;
};

const TowerMeshes& Meshes() {
  static const TowerMeshes meshes = [] {
    const glm::vec4 stone = Hex(0xB9B4A8), stoneDark = Hex(0x8E887C), roof = Hex(0xC0392B), wood = Hex(0x6B4226),
                    flag = Hex(0xFFD24A), glass = Hex(0x2B3A4A);
    mesh::Builder b;
    b.Add(mesh::Cylinder(3.3f, 0.8f, 8, stoneDark), {0, 0, 0}, 22.5f);
    b.Add(mesh::Cylinder(2.7f, 6.5f, 8, stone), {0, 0.8f, 0}, 22.5f);
    b.Add(mesh::Cylinder(2.9f, 0.35f, 8, stoneDark), {0, 4.0f, 0}, 22.5f);
    b.Add(mesh::Cylinder(3.2f, 0.8f, 8, stoneDark), {0, 7.3f, 0}, 22.5f);
    for (int i = 0; i < 8; ++i) {
      const float yaw = 45.0f * i;
      const glm::vec3 at = glm::vec3(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))) * 2.85f;
      b.Add(mesh::Box({1.0f, 0.9f, 0.6f}, stone), at + glm::vec3(0, 8.55f, 0), yaw);
    }
    b.Add(mesh::Cone(2.4f, 3.4f, 8, roof), {0, 8.1f, 0}, 22.5f);
    // Door and windows face down the field, toward the camera.
    b.Add(mesh::Box({1.4f, 2.2f, 0.3f}, wood), {0, 1.9f, -2.62f});
    for (float yaw : {0.0f, 90.0f, 270.0f}) {
      const glm::vec3 dir(std::sin(glm::radians(yaw + 180)), 0, std::cos(glm::radians(yaw + 180)));
      b.Add(mesh::Box({0.6f, 1.0f, 0.2f}, glass), dir * 2.62f + glm::vec3(0, 5.4f, 0), yaw);
    }
    b.Add(mesh::Cylinder(0.08f, 2.4f, 4, wood), {0, 11.3f, 0});
    b.Add(mesh::Box({1.4f, 0.8f, 0.06f}, flag), {0.75f, 13.2f, 0});
    TowerMeshes m;
    m.body = b.Build();
    m.barBack = mesh::Box({kBarWidth + 0.3f, 0.7f, 0.2f}, Hex(0x16222E));
    // The fill grows from its left end, so scaling x shortens it toward the left.
    m.barFill = mesh::Builder().Add(mesh::Box({kBarWidth, 0.45f, 0.25f}, Hex(0x4CD964)), {kBarWidth / 2, 0, 0}).Build();
    return m;
  }();
  return meshes;
}

}  // namespace

GameObject* BuildTowerModel(Transform* parent) {
  const TowerMeshes& m = Meshes();
  GameObject* tower = NewObject("Tower", parent);
  tower->tag = "Tower";
  tower->AddComponent<MeshRenderer>()->mesh = m.body;
  auto* box = tower->AddComponent<BoxCollider>();
  box->center = {0, 4.5f, 0};
  box->size = {6.0f, 9.0f, 6.0f};
  auto* obstacle = tower->AddComponent<NavObstacle>();
  obstacle->center = {0, 4.5f, 0};
  obstacle->halfExtents = {3.0f, 4.5f, 3.0f};
  obstacle->agentMask = NavAgentBit(kHeroAgentType);  // monsters walk up to it

  GameObject* bar = NewObject("HealthBar", &tower->transform);
  bar->transform.localPosition = {0, 15.5f, 0};
  auto* back = bar->AddComponent<MeshRenderer>();
  back->mesh = m.barBack;
  back->billboard = true;
  back->unlit = true;
  GameObject* fill = NewObject("Health", &bar->transform);
  // Flattened to its own plane by the z scale 0: in front of the back plate.
  fill->transform.localPosition = {-kBarWidth / 2, 0, -0.2f};
  auto* front = fill->AddComponent<MeshRenderer>();
  front->mesh = m.barFill;
  front->billboard = true;
  front->unlit = true;
  return tower;
}

Prefab TowerTemplate() {
  return [](Transform* parent) {
    GameObject* tower = BuildTowerModel(parent);
    tower->transform.Find("HealthBar")->gameObject->AddComponent<LookAtConstraint>();
    // Tuned with the career player (`gridhold balance`): a few monsters that
    // slip through cost a share of it, so the health left at the end tells how
    // close a battle was; a crowd at its foot brings it down, and on the
    // hardest difficulty, where a monster strikes twice as hard and twice as
    // often, a handful does.
    tower->AddComponent<Tower>()->hitPoints = 3000;
    // Monsters strike what their range reaches: the whole plaza counts as the
    // tower, so a crowd at the foot of the tower can all reach it.
    if (auto* box = tower->GetComponent<BoxCollider>()) box->size = {8.0f, 9.0f, 8.0f};
    return tower;
  };
}

}  // namespace gh::content
