#pragma once
// The polygon and detail steps of a navigation bake, split over threads. Each
// part is built on its own and the parts are merged; merging adds vertices,
// polygons and detail meshes in the order one build would, so the result is
// the very mesh a single build gives, whatever the number of parts.
#include <Recast.h>

namespace gh::nav {

// Contours are split into runs of similar work, each built on a thread of its
// own; into fewer than `parts` where a part would have too little to do for a
// thread to pay, unless `evenIfLittle`.
bool BuildPolyMeshInParts(rcContext& ctx, rcContourSet& contours, int maxVertsPerPoly, rcPolyMesh& out, int parts,
                          bool evenIfLittle = false);
// Polygons are split into runs of similar area.
bool BuildPolyMeshDetailInParts(rcContext& ctx, const rcPolyMesh& mesh, const rcCompactHeightfield& chf,
                                float sampleDist, float sampleMaxError, rcPolyMeshDetail& out, int parts,
                                bool evenIfLittle = false);

}  // namespace gh::nav
