#include "defenders/RopeMaker.h"

namespace gh {

// The trap itself arrives with the rope simulation.
void RopeMaker::RopeFirstPoint(const glm::vec3& firstPoint) {
  firstP = firstPoint;
  firstPointSet = true;
}

void RopeMaker::RopeSecondPoint(const glm::vec3& secondPoint) {
  secondP = secondPoint;
  firstPointSet = false;
  makeRope = false;
}

}  // namespace gh
