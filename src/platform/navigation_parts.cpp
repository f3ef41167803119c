/*
 * Splits two Recast build steps into contiguous runs of items, builds the runs side by side and
 * merges them in run order. Both steps weigh their items, let Runs cut the list, and make the
 * plain Recast call when a single run is left. Otherwise RunAll builds each run through a view
 * that borrows the source arrays. The jobs only read the shared source and write their own slot of
 * the result vectors, so they need no lock; merging starts once all have been joined.
 */
#include "platform/navigation_parts.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <Recast.h>

namespace gh::nav {
namespace {

// Contiguous runs [begin, end) of items with about the same weight each, no
// more of them than `parts` and none lighter than `least` (a thread costs more
// than a little work saves). A run of no weight at all joins its neighbour: it
// has nothing to build.
std::vector<std::pair<int, int>> Runs(const std::vector<double>& weight, int parts, double least) {
  const int n = static_cast<int>(weight.size());
  double total = 0;
  for (double w : weight) total += w;
  // The quotient is cut down to a whole number: a total of 100000 with a least of 40000 gives 2.5,
  // so two parts. A total below the least gives 0 and ends as one run.
  if (least > 0) parts = std::min<double>(parts, total / least);
  std::vector<std::pair<int, int>> runs;
  std::vector<double> runWeight;
  if (n == 0) return runs;
  if (parts <= 1 || total <= 0) return {{0, n}};
  int begin = 0;
  double acc = 0, inRun = 0;
  for (int i = 0; i < n; ++i) {
    acc += weight[i];
    inRun += weight[i];
    const int made = static_cast<int>(runs.size());
    // Cuts where the running total reaches the next equal share, so one heavy item does not shift
    // the later cuts. Weights 5, 1, 1, 1 in two parts: the share is 4, reached at the first item,
    // giving [0, 1) and [1, 4). The last run takes whatever remains and has at least one item.
    if (made + 1 < parts && i + 1 < n && acc >= total * (made + 1) / parts) {
      runs.push_back({begin, i + 1});
      runWeight.push_back(inRun);
      begin = i + 1;
      inRun = 0;
    }
  }
  runs.push_back({begin, n});
  runWeight.push_back(inRun);
  std::vector<std::pair<int, int>> kept;
  std::vector<double> keptWeight;
  for (size_t r = 0; r < runs.size(); ++r) {
    // Weights 9, 0, 1 in three parts are first cut into three runs, since 9 is past both the first
    // and second share. The middle one weighs nothing and joins the first, leaving [0, 2) and [2,
    // 3).
    if (!kept.empty() && (runWeight[r] <= 0 || keptWeight.back() <= 0)) {
      kept.back().second = runs[r].second;
      keptWeight.back() += runWeight[r];
    } else {
      kept.push_back(runs[r]);
      keptWeight.push_back(runWeight[r]);
    }
  }
  return kept;
}

// Runs job(0..count-1), all but the first on threads of their own (on this one
// when no thread can be had).
void RunAll(int count, const std::function<void(int)>& job) {
  std::vector<std::thread> threads;
  for (int i = 1; i < count; ++i) {
    try {
      threads.emplace_back(job, i);
    } catch (const std::system_error&) {
      job(i);
    }
  }
  if (count > 0) job(0);
  // The jobs hold references to the caller's locals, so no thread may outlive this call.
  for (std::thread& t : threads) t.join();
}

// Views into another set's arrays: they free nothing of them.
struct ContourRun : rcContourSet {
  // Runs before the base destructor, which frees each contour's arrays and then the list; with a
  // null list and a count of zero it finds nothing to free.
  ~ContourRun() {
    conts = nullptr;
    nconts = 0;
  }
};
struct PolygonRun : rcPolyMesh {
  ~PolygonRun() {
    verts = polys = regs = flags = nullptr;
    areas = nullptr;
  }
};

struct PolyMeshFree {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

}  // namespace

bool BuildPolyMeshInParts(rcContext& ctx, rcContourSet& contours, int maxVertsPerPoly, rcPolyMesh& out, int parts,
                          bool evenIfLittle) {
  // Triangulating a contour and merging its triangles grow with about the cube of its corners.
  std::vector<double> weight;
  for (int i = 0; i < contours.nconts; ++i) {
    // One contour of 100 corners weighs 1000000, as much as a thousand contours of 10.
    const double n = contours.conts[i].nverts;
    weight.push_back(n >= 3 ? n * n * n : 0.0);
  }
  // A least of 0 switches off the cap on parts. Otherwise two runs need a total of 80000, such as
  // 80 contours of ten corners.
  const auto runs = Runs(weight, parts, evenIfLittle ? 0 : 40000);
  if (runs.size() <= 1) return rcBuildPolyMesh(&ctx, contours, maxVertsPerPoly, out);

  const int count = static_cast<int>(runs.size());
  std::vector<std::unique_ptr<rcPolyMesh, PolyMeshFree>> meshes(count);
  // Not vector<bool>, which packs its elements into shared words: threads writing neighbouring
  // flags would race.
  std::vector<char> built(count, 0);
  RunAll(count, [&](int r) {
    ContourRun view;
    view.conts = contours.conts + runs[r].first;
    view.nconts = runs[r].second - runs[r].first;
    // Each view gets the bounds of the whole set, so all parts count cells from the same origin
    // and line up when merged.
    std::copy(contours.bmin, contours.bmin + 3, view.bmin);
    std::copy(contours.bmax, contours.bmax + 3, view.bmax);
    view.cs = contours.cs;
    view.ch = contours.ch;
    view.width = contours.width;
    view.height = contours.height;
    view.borderSize = contours.borderSize;
    view.maxError = contours.maxError;
    // A context for this job alone, with logging and timers off, so threads never touch the
    // caller's.
    rcContext local(false);
    meshes[r].reset(rcAllocPolyMesh());
    built[r] = meshes[r] && rcBuildPolyMesh(&local, view, maxVertsPerPoly, *meshes[r]);
  });
  std::vector<rcPolyMesh*> list;
  for (int r = 0; r < count; ++r) {
    // One failed run fails the whole build; the owning pointers free the parts that did succeed.
    if (!built[r]) return false;
    list.push_back(meshes[r].get());
  }
  if (!rcMergePolyMeshes(&ctx, list.data(), count, out)) return false;
  // What one build records of its contours, which merging leaves unset.
  out.borderSize = contours.borderSize;
  out.maxEdgeError = contours.maxError;
  out.maxpolys = out.npolys;
  return true;
}

bool BuildPolyMeshDetailInParts(rcContext& ctx, const rcPolyMesh& mesh, const rcCompactHeightfield& chf,
                                float sampleDist, float sampleMaxError, rcPolyMeshDetail& out, int parts,
                                bool evenIfLittle) {
  // The detail of a polygon samples the heights under its bounds.
  std::vector<double> weight;
  for (int i = 0; i < mesh.npolys; ++i) {
    // A polygon takes 2 x nvp entries, its vertex indices first and then its edge data. Shorter
    // polygons fill up with the null index, which ends the loop below.
    const unsigned short* p = &mesh.polys[i * 2 * mesh.nvp];
    int x0 = 0xffff, x1 = 0, z0 = 0xffff, z1 = 0;
    for (int j = 0; j < mesh.nvp && p[j] != RC_MESH_NULL_IDX; ++j) {
      const unsigned short* v = &mesh.verts[p[j] * 3];
      x0 = std::min<int>(x0, v[0]);
      x1 = std::max<int>(x1, v[0]);
      z0 = std::min<int>(z0, v[2]);
      z1 = std::max<int>(z1, v[2]);
    }
    // A polygon over cells 10 to 19 by 0 to 4 weighs 1 + 10 x 5 = 51. The added 1 keeps every
    // weight above zero.
    weight.push_back(x1 >= x0 && z1 >= z0 ? 1.0 + double(x1 - x0 + 1) * (z1 - z0 + 1) : 1.0);
  }
  const auto runs = Runs(weight, parts, evenIfLittle ? 0 : 4000);
  if (runs.size() <= 1) return rcBuildPolyMeshDetail(&ctx, mesh, chf, sampleDist, sampleMaxError, out);

  const int count = static_cast<int>(runs.size());
  std::vector<std::unique_ptr<rcPolyMeshDetail, DetailFree>> details(count);
  std::vector<char> built(count, 0);
  RunAll(count, [&](int r) {
    const int first = runs[r].first;
    PolygonRun view;
    // Vertices are shared whole because polygons index into the full array; only the per-polygon
    // arrays start at the run's first polygon. With nvp 6, a run from polygon 10 starts 120
    // entries into polys.
    view.verts = mesh.verts;
    view.nverts = mesh.nverts;
    view.polys = mesh.polys + static_cast<size_t>(first) * 2 * mesh.nvp;
    view.regs = mesh.regs ? mesh.regs + first : nullptr;
    view.flags = mesh.flags ? mesh.flags + first : nullptr;
    view.areas = mesh.areas ? mesh.areas + first : nullptr;
    view.npolys = runs[r].second - first;
    view.maxpolys = view.npolys;
    view.nvp = mesh.nvp;
    std::copy(mesh.bmin, mesh.bmin + 3, view.bmin);
    std::copy(mesh.bmax, mesh.bmax + 3, view.bmax);
    view.cs = mesh.cs;
    view.ch = mesh.ch;
    view.borderSize = mesh.borderSize;
    view.maxEdgeError = mesh.maxEdgeError;
    rcContext local(false);
    details[r].reset(rcAllocPolyMeshDetail());
    built[r] = details[r] && rcBuildPolyMeshDetail(&local, view, chf, sampleDist, sampleMaxError, *details[r]);
  });
  std::vector<rcPolyMeshDetail*> list;
  for (int r = 0; r < count; ++r) {
    if (!built[r]) return false;
    list.push_back(details[r].get());
  }
  // The list is in run order, so detail mesh i still belongs to polygon i.
  return rcMergePolyMeshDetails(&ctx, list.data(), count, out);
}

}  // namespace gh::nav
