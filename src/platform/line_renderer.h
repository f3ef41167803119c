#pragma once
// A line through world points, drawn as one thin stretched box per segment:
// the boxes are children of the line's object, placed again whenever the
// points change.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object.h"

namespace gh {

class LineRenderer : public Component {
 public:
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  glm::vec4 color{1, 1, 1, 1};
  bool unlit = false;

  void SetPositions(const std::vector<glm::vec3>& worldPoints);
  int positionCount() const { return static_cast<int>(points_.size()); }
  glm::vec3 GetPosition(int index) const;
  const std::vector<glm::vec3>& positions() const { return points_; }

 private:
  std::vector<glm::vec3> points_;
  std::vector<Ref<GameObject>> pieces_;
};

}  // namespace gh
