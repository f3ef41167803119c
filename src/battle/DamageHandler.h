#pragma once

namespace gh {

// What attackers look up on the body they hit.
class IDamageHandler {
 public:
  virtual ~IDamageHandler() = default;
  virtual void DamageCheck(float amount) = 0;
};

}  // namespace gh
