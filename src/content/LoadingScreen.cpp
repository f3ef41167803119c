// The loader and its loading screen: one picture per biome card and a bar.
#include <string>

#include "app/LoadingScript.h"
#include "content/Catalog.h"
#include "content/LobbyParts.h"
#include "content/SceneParts.h"
#include "content/UiKit.h"
#include "data/Card.h"
#include "platform/ui/widgets.h"

namespace gh::content {

// Builds the loader object with its screen as a child and hands both the screen and the bar to the
// LoadingScript, then returns the root.
GameObject* AddLoader(Scene& s) {
  // Does nothing when the pictures are registered already, so other builders may call it too, in
  // any order.
  RegisterCardPictures();
  GameObject* root = s.CreateObject("LoadingScript");
  auto* loader = root->AddComponent<LoadingScript>();

  // Its own canvas, drawn over every scene's, and not tagged "Canvas": popups
  // belong to the scene.
  GameObject* screen = NewObject("LoadingScreen", &root->transform);
  screen->AddComponent<ui::Canvas>()->sortOrder = 1000;
  screen->AddComponent<ui::RectTransform>()->Stretch();
  Transform* t = &screen->transform;
  UiImage("Backdrop", t, {0.5f, 0.5f}, {0, 0}, {0, 0}, Hex(0x0B131B))
      ->gameObject->GetComponent<ui::RectTransform>()
      ->Stretch();
  const auto& cards = CardAssets();
  for (size_t i = 0; i < cards.size(); ++i) {
    GameObject* pic = UiRect("Screen" + std::to_string(i), t, {0.5f, 0.5f}, {0, 60}, {1000, 700});
    // The pictures lie on top of one another at the same place. They are pushed in card order, so
    // screens[i] belongs to cards[i].
    loader->screens.push_back(UiGroup(pic, 0, false));
    UiImage("Frame", &pic->transform, {0.5f, 0.5f}, {0, 0}, {1000, 700}, Hex(0x2E4057), 36);
    ui::Image* img = UiImage("Picture", &pic->transform, {0.5f, 0.5f}, {0, 30}, {940, 560}, Hex(0xFFFFFF), 24);
    img->sprite = cards[i]->icon;
    UiLabel("Name", &pic->transform, {0.5f, 0}, {0, 50}, {900, 80}, cards[i]->name, 60, Hex(0xFFD24A));
  }
  UiLabel("Loading", t, {0.5f, 0}, {0, 190}, {800, 70}, "Loading", 48, Hex(0xB8C4D0));
  GameObject* barObj = UiRect("LoadingBar", t, {0.5f, 0}, {0, 120}, {1000, 36});
  auto* bar = barObj->AddComponent<ui::ProgressBar>();
  bar->fillColor = Hex(0x5AD15A);
  bar->backColor = Hex(0x2E4057);
  loader->loadingScreen = screen;
  loader->bar = bar;
  // Only the child is switched off. The root carries the LoadingScript and stays active, so the
  // loader is not disabled along with its picture.
  screen->SetActive(false);
  return root;
}

}  // namespace gh::content
