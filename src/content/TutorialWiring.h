#pragma once

namespace gh {
class GameObject;
class Tutorial;
}  // namespace gh

namespace gh::content {

// Points the scene's Tutorial at its controls (found by their object names
// under `canvas`), gives it its pointer, and makes the controls report their
// step numbers on top of their ordinary work. Called last by each scene
// builder, so the pointer draws above every other widget.
void WireBattleTutorial(Tutorial& tutorial, GameObject& canvas);
void WireLobbyTutorial(Tutorial& tutorial, GameObject& canvas);

}  // namespace gh::content
