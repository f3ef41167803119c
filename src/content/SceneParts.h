#pragma once
// Pieces both scenes build.
#include "platform/audio.h"

namespace gh {
class Camera;
class GameObject;
class SFX;
class Scene;
}  // namespace gh

namespace gh::content {

Camera* AddMainCamera(Scene& s);
// The scene's sound player with its music clip.
SFX* AddSoundPlayer(Scene& s, const ClipRef& music);
// The popup service.
GameObject* AddPopupService(Scene& s);
// The scene loader with its loading screen; the first one made stays for the run.
GameObject* AddLoader(Scene& s);

}  // namespace gh::content
