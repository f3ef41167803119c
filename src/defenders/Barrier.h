#pragma once
#include "platform/behaviour.h"
#include "platform/prefab.h"

namespace gh {

class AudioSource;

// The trap volume of a laid rope: every ground monster that enters it is hurt
// and slowed, and a lightning effect shows where it was struck.
class Barrier : public Behaviour {
 public:
  static constexpr float kEffectSeconds = 2;

  float damagePerTick = 3;
  Prefab lightningParticle;
  // The effect's sound takes this source's volume; may be null.
  Ref<AudioSource> volumeSource;

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace gh
