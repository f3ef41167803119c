#pragma once
// Short effects made of meshes: a flash that shows while the effect plays, and
// a burst of small pieces thrown out from the object that fall and shrink.
// Piece directions are spread evenly (no random draws), so effects never shift
// the game's seeded random sequences. An AudioSource on the effect's object
// plays on the frame after a play starts (its creator may still set the volume).
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/behaviour.h"
#include "platform/mesh.h"

namespace gh {

class ParticleSystem : public Behaviour {
 public:
  float duration = 1;       // game seconds one play lasts
  bool loop = false;        // start over at the end instead of stopping
  bool playOnAwake = true;  // plays when its object first comes alive

  // The flash: the MeshRenderers on this object show only while it plays.
  bool hideWhenStopped = true;
  bool fade = false;    // the flash fades out over one play
  float flashGrow = 0;  // the object grows by this fraction of its scale over one play

  // The burst, thrown at the start of each play.
  MeshRef pieceMesh;
  int burstCount = 0;
  float pieceSpeed = 5;      // world units per second, varied per piece
  float pieceSize = 0.5f;    // scale at birth; pieces shrink to nothing
  float pieceLifetime = -1;  // seconds; negative: the duration
  float gravity = 0;         // world units per second squared, downward
  float upward = 0.5f;       // 0 throws pieces level, 1 up to straight up
  glm::vec4 pieceTint{1, 1, 1, 1};

  void Play(bool withChildren = true);
  // Ends the play and hides everything it showed.
  void Stop(bool withChildren = true);
  bool isPlaying() const { return playing_; }
  bool isStopped() const { return !playing_; }
  float time() const { return time_; }

  void Awake() override;
  void Update() override;

 private:
  void Prepare();
  void Begin();
  void Show(bool on);
  void PlacePieces();
  template <class Fn>
  void ForEachRenderer(Fn&& fn);
  bool playing_ = false;
  bool prepared_ = false;
  bool soundPending_ = false;
  float time_ = 0;
  glm::vec3 baseScale_{1};
  std::vector<float> baseAlpha_;
  std::vector<Ref<GameObject>> pieces_;
  // Each piece's velocity and heading: fixed while the count, `upward` and
  // `pieceSpeed` stay as they were.
  struct PieceMotion {
    glm::vec3 velocity{0};
    glm::quat heading{1, 0, 0, 0};
  };
  std::vector<PieceMotion> motion_;
  std::vector<MeshRenderer*> renderers_;  // this object's, as of renderersVersion_
  uint32_t renderersVersion_ = 0;
  bool renderersKnown_ = false;
  float motionUpward_ = 0, motionSpeed_ = 0;
};

}  // namespace gh
