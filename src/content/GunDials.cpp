/*
 * Builds nine radial dials in three columns, one column per gun with its name on top, and hands
 * them to a WeaponSkills component. Dial draws a single gauge out of stacked round images, and
 * AddGunDials stores each one in the matching WeaponSkills field. The dials start empty.
 */
#include <string>

#include "content/HeroGuns.h"
#include "content/UiKit.h"
#include "defenders/WeaponSkills.h"
#include "platform/ui/widgets.h"

namespace gh::content {
namespace {

RadialDial* Dial(const std::string& name, Transform* parent, glm::vec2 pos, const char* caption, glm::vec4 color) {
  constexpr float size = 150;
  GameObject* o = UiRect(name, parent, {0.5f, 0.5f}, pos, {size, size});
  UiImage("Back", &o->transform, {0.5f, 0.5f}, {0, 0}, {size, size}, Hex(0x2E4057), size / 2)->raycastTarget = false;
  ui::Image* fill = UiImage("Fill", &o->transform, {0.5f, 0.5f}, {0, 0}, {size, size}, color, size / 2);
  fill->fillMethod = ui::Image::Fill::Radial;
  fill->fillAmount = 0;
  fill->raycastTarget = false;
  // Covers the middle of the fill, 150 - 36 = 114 across, so a band 18 wide shows; it must come
  // after the fill and before the label.
  UiImage("Hole", &o->transform, {0.5f, 0.5f}, {0, 0}, {size - 36, size - 36}, Hex(0x16222E), (size - 36) / 2)
      ->raycastTarget = false;
  auto* dial = o->AddComponent<RadialDial>();
  dial->fill = fill;
  dial->label = UiLabel("Value", &o->transform, {0.5f, 0.5f}, {0, 0}, {size, 60}, "0", 40);
  UiLabel("Caption", &o->transform, {0.5f, 0.5f}, {0, -size / 2 - 26}, {220, 40}, caption, 30, Hex(0xB8C4D0));
  return dial;
}

}  // namespace

WeaponSkills* AddGunDials(Transform* parent, ui::RectTransform* list) {
  if (!parent) return nullptr;
  GameObject* root = UiRect("GunDials", parent, {0.5f, 0.5f}, {0, 0}, {900, 780});
  auto* skills = root->AddComponent<WeaponSkills>();
  skills->listRT = list;
  // Addresses of the WeaponSkills fields, a row per gun, so the loop can fill them by index; the
  // entries in a row must keep the order of captions and colors.
  RadialDial** sets[3][3] = {{&skills->s1, &skills->r1, &skills->d1},
                             {&skills->s2, &skills->r2, &skills->d2},
                             {&skills->s3, &skills->r3, &skills->d3}};
  const char* captions[3] = {"Speed", "Range", "Damage"};
  const glm::vec4 colors[3] = {Hex(0x7FD4FF), Hex(0x5AD15A), Hex(0xFF7A4A)};
  // A column per gun: the one the list shows fills up, the others drain.
  for (int k = 0; k < 3; ++k) {
    // Columns stand at x -300, 0 and 300, and the dials in each at y 200, -30 and -260.
    GameObject* set =
        UiRect("Gun" + std::to_string(k) + "Dials", &root->transform, {0.5f, 0.5f}, {(k - 1) * 300.0f, 0}, {300, 780});
    UiLabel("Name", &set->transform, {0.5f, 1}, {0, -40}, {300, 60}, HeroGuns()[k].name, 40, Hex(0xFFD24A));
    for (int i = 0; i < 3; ++i)
      *sets[k][i] =
          Dial(std::string(captions[i]) + "Dial", &set->transform, {0, 200.0f - i * 230.0f}, captions[i], colors[i]);
  }
  return skills;
}

}  // namespace gh::content
