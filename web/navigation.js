// The browser's navigation back-end: the game's bake input goes through the
// same Recast steps as on the desktop, and Detour's query and crowd serve the
// agents. The program calls these functions (see src/platform/web/
// navigation_web.cpp); surfaces and crowds are small integer handles.
import {
  init,
  Raw,
  RecastBuildContext,
  FloatArray,
  IntArray,
  UnsignedCharArray,
  allocHeightfield,
  freeHeightfield,
  createHeightfield,
  markWalkableTriangles,
  rasterizeTriangles,
  filterLowHangingWalkableObstacles,
  filterLedgeSpans,
  filterWalkableLowHeightSpans,
  allocCompactHeightfield,
  freeCompactHeightfield,
  buildCompactHeightfield,
  markConvexPolyArea,
  erodeWalkableArea,
  buildDistanceField,
  buildRegions,
  allocContourSet,
  freeContourSet,
  buildContours,
  allocPolyMesh,
  freePolyMesh,
  buildPolyMesh,
  allocPolyMeshDetail,
  freePolyMeshDetail,
  buildPolyMeshDetail,
  calcBounds,
  calcGridSize,
  createRcConfig,
  NavMeshCreateParams,
  createNavMeshData,
  NavMesh,
  NavMeshQuery,
  Crowd,
  QueryFilter,
} from "@recast-navigation/core";
// The build whose wasm is a file of its own, by path: the package's own name
// (its other build, the wasm inlined as text) is kept out of the bundle.
import RecastWasm from "./node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.js";

const WALKABLE_AREA = 63; // RC_WALKABLE_AREA
const NULL_AREA = 0;
const WALK_FLAG = 1;
const MAX_VERTS_PER_POLY = 6;
const QUERY_NODES = 4096;
const MAX_PATH_POLYS = 2048;
const STRAIGHTPATH_END = 2;

const surfaces = new Map();
const crowds = new Map();
let nextHandle = 1;

const v3 = (a) => ({ x: a[0], y: a[1], z: a[2] });

// verts: Float32Array (x, y, z ...), tris: Int32Array, boxes: Float32Array of
// (cx, cy, cz, hx, hy, hz, yawDegrees) per box, s: the bake settings.
// Returns {handle, polygons, bmin, bmax} or {error}.
function bake(verts, tris, boxes, s) {
  const ctx = new RecastBuildContext(false);
  const fv = new FloatArray();
  fv.copy(verts);
  const ti = new IntArray();
  ti.copy(tris);
  const nverts = verts.length / 3;
  const ntris = tris.length / 3;
  const owned = [];
  const done = (result) => {
    for (const free of owned.reverse()) free();
    fv.destroy();
    ti.destroy();
    ctx.destroy();
    return result;
  };
  const fail = (what) => done({ error: "navigation bake: " + what });

  const walkableHeight = Math.ceil(s.agentHeight / s.cellHeight);
  const walkableClimb = Math.floor(s.agentMaxClimb / s.cellHeight);
  const walkableRadius = Math.ceil(s.agentRadius / s.cellSize);
  const bounds = calcBounds(fv, nverts);
  const bmin = [0, 1, 2].map((i) => bounds.get_bmin(i));
  const bmax = [0, 1, 2].map((i) => bounds.get_bmax(i));
  // As on the desktop: floors a whole number of cells above the lowest vertex
  // keep their true height, and there is head room above the highest.
  bmin[1] -= 0.99 * s.cellHeight;
  bmax[1] += s.agentHeight;
  const gridSize = calcGridSize(bmin, bmax, s.cellSize);
  const grid = { width: gridSize.get_width(), height: gridSize.get_height() };
  if (grid.width < 1 || grid.height < 1 || grid.width > 4096 || grid.height > 4096)
    return fail("geometry too large for the cell size");

  const solid = allocHeightfield();
  owned.push(() => freeHeightfield(solid));
  if (!createHeightfield(ctx, solid, grid.width, grid.height, bmin, bmax, s.cellSize, s.cellHeight))
    return fail("out of memory (heightfield)");
  const areas = new UnsignedCharArray();
  areas.resize(ntris);
  owned.push(() => areas.destroy());
  markWalkableTriangles(ctx, s.agentMaxSlope, fv, nverts, ti, ntris, areas);
  if (!rasterizeTriangles(ctx, fv, nverts, ti, areas, ntris, solid, walkableClimb))
    return fail("rasterization failed");
  filterLowHangingWalkableObstacles(ctx, walkableClimb, solid);
  filterLedgeSpans(ctx, walkableHeight, walkableClimb, solid);
  filterWalkableLowHeightSpans(ctx, walkableHeight, solid);

  const chf = allocCompactHeightfield();
  owned.push(() => freeCompactHeightfield(chf));
  if (!buildCompactHeightfield(ctx, walkableHeight, walkableClimb, solid, chf))
    return fail("out of memory (compact heightfield)");

  // Obstacles are cut before eroding, so the agent radius keeps walkers off them.
  const poly = new FloatArray();
  poly.resize(12);
  owned.push(() => poly.destroy());
  const sx = [-1, -1, 1, 1];
  const sz = [-1, 1, 1, -1];
  for (let b = 0; b + 7 <= boxes.length; b += 7) {
    const [cx, cy, cz, hx, hy, hz, yaw] = boxes.subarray(b, b + 7);
    // glm::angleAxis(yaw, +y) applied to (x, 0, z).
    const a = (yaw * Math.PI) / 180;
    const c = Math.cos(a);
    const sn = Math.sin(a);
    for (let i = 0; i < 4; ++i) {
      const x = sx[i] * hx;
      const z = sz[i] * hz;
      poly.set(i * 3 + 0, cx + c * x + sn * z);
      poly.set(i * 3 + 1, cy);
      poly.set(i * 3 + 2, cz - sn * x + c * z);
    }
    const hmin = cy - hy - s.agentHeight - s.cellHeight;
    const hmax = cy + hy + s.cellHeight;
    markConvexPolyArea(ctx, poly, 4, hmin, hmax, NULL_AREA, chf);
  }

  if (!erodeWalkableArea(ctx, walkableRadius, chf)) return fail("erosion failed");
  if (!buildDistanceField(ctx, chf)) return fail("distance field failed");
  const minRegion = Math.trunc(s.regionMinSize * s.regionMinSize);
  const mergeRegion = Math.trunc(s.regionMergeSize * s.regionMergeSize);
  if (!buildRegions(ctx, chf, 0, minRegion, mergeRegion)) return fail("regions failed");

  const contours = allocContourSet();
  owned.push(() => freeContourSet(contours));
  const maxEdgeLen = Math.trunc(s.edgeMaxLength / s.cellSize);
  if (!buildContours(ctx, chf, s.edgeMaxError, maxEdgeLen, contours)) return fail("contours failed");
  const pmesh = allocPolyMesh();
  owned.push(() => freePolyMesh(pmesh));
  if (!buildPolyMesh(ctx, contours, MAX_VERTS_PER_POLY, pmesh)) return fail("polygon mesh failed");
  const dmesh = allocPolyMeshDetail();
  owned.push(() => freePolyMeshDetail(dmesh));
  if (!buildPolyMeshDetail(ctx, pmesh, chf, s.detailSampleDistance, s.detailSampleMaxError, dmesh))
    return fail("detail mesh failed");

  const npolys = pmesh.npolys();
  if (npolys === 0) return fail("nothing walkable is left");
  if (pmesh.nverts() >= 0xffff) return fail("too many vertices for one tile; use a larger cell size");
  for (let i = 0; i < npolys; ++i) {
    const walkable = pmesh.areas(i) === WALKABLE_AREA;
    pmesh.setFlags(i, walkable ? WALK_FLAG : 0);
    if (walkable) pmesh.setAreas(i, 0);
  }

  const params = new NavMeshCreateParams();
  params.setPolyMeshCreateParams(pmesh);
  params.setPolyMeshDetailCreateParams(dmesh);
  params.setWalkableHeight(s.agentHeight);
  params.setWalkableRadius(s.agentRadius);
  params.setWalkableClimb(s.agentMaxClimb);
  params.setCellSize(s.cellSize);
  params.setCellHeight(s.cellHeight);
  params.setBuildBvTree(true);
  const created = createNavMeshData(params);
  if (!created.success) return fail("navigation mesh data failed");
  const navMesh = new NavMesh();
  if (!navMesh.initSolo(created.navMeshData)) {
    navMesh.destroy();
    return fail("navigation mesh init failed");
  }
  const query = new NavMeshQuery(navMesh, { maxNodes: QUERY_NODES });
  const pb = pmesh.bmin();
  const pB = pmesh.bmax();
  const handle = nextHandle++;
  surfaces.set(handle, { navMesh, query, filter: query.defaultFilter });
  return done({ handle, polygons: npolys, bmin: [pb.x, pb.y, pb.z], bmax: [pB.x, pB.y, pB.z] });
}

function freeSurface(handle) {
  const s = surfaces.get(handle);
  if (!s) return;
  s.query.destroy();
  s.navMesh.destroy();
  surfaces.delete(handle);
}

// {ref, point: [x, y, z]} of the nearest polygon, or null.
function nearest(handle, p, half) {
  const s = surfaces.get(handle);
  if (!s) return null;
  const r = s.query.findNearestPoly(v3(p), { halfExtents: v3(half) });
  if (!r.success || !r.nearestRef) return null;
  return { ref: r.nearestRef, point: [r.nearestPoint.x, r.nearestPoint.y, r.nearestPoint.z] };
}

// Corner points (flat x, y, z ...) of the straight path, or null when the end
// polygon cannot be reached.
function findPath(handle, startRef, endRef, start, end) {
  const s = surfaces.get(handle);
  if (!s) return null;
  const path = s.query.findPath(startRef, endRef, v3(start), v3(end), { maxPathPolys: MAX_PATH_POLYS });
  const polys = path.polys;
  try {
    const n = polys.size;
    if (!path.success || n === 0 || polys.get(n - 1) !== endRef) return null;
    const straight = s.query.findStraightPath(v3(start), v3(end), polys, { maxStraightPathPoints: n + 2 });
    try {
      if (!straight.success) return null;
      const out = [];
      for (let i = 0; i < straight.straightPathCount; ++i)
        for (let k = 0; k < 3; ++k) out.push(straight.straightPath.get(i * 3 + k));
      return out;
    } finally {
      straight.straightPath.destroy();
      straight.straightPathFlags.destroy();
      straight.straightPathRefs.destroy();
    }
  } finally {
    polys.destroy();
  }
}

// Hit parameter t along start..end (above 1 when nothing is hit), or -1.
function raycast(handle, startRef, start, end) {
  const s = surfaces.get(handle);
  if (!s) return -1;
  const r = s.query.raycast(startRef, v3(start), v3(end));
  if (!r.success) return -1;
  return r.t;
}

function crowdCreate(surface, maxAgents, maxRadius) {
  const s = surfaces.get(surface);
  if (!s) return 0;
  const crowd = new Crowd(s.navMesh, { maxAgents, maxAgentRadius: maxRadius });
  const raw = crowd.raw;
  const avoid = raw.getObstacleAvoidanceParams(0);
  avoid.set_velBias(0.5);
  avoid.set_adaptiveDivs(7);
  avoid.set_adaptiveRings(2);
  avoid.set_adaptiveDepth(3);
  raw.setObstacleAvoidanceParams(0, avoid);
  const handle = nextHandle++;
  crowds.set(handle, { crowd, raw, surface: s });
  return handle;
}

function crowdFree(handle) {
  const c = crowds.get(handle);
  if (!c) return;
  c.crowd.destroy();
  crowds.delete(handle);
}

function rawParams(p) {
  const cp = new Raw.Module.dtCrowdAgentParams();
  cp.set_radius(p.radius);
  cp.set_height(p.height);
  cp.set_maxAcceleration(p.maxAcceleration);
  cp.set_maxSpeed(p.maxSpeed);
  cp.set_collisionQueryRange(p.collisionQueryRange);
  cp.set_pathOptimizationRange(p.pathOptimizationRange);
  cp.set_separationWeight(p.separationWeight);
  cp.set_updateFlags(p.updateFlags);
  cp.set_obstacleAvoidanceType(0);
  cp.set_queryFilterType(0);
  return cp;
}

function crowdAdd(handle, pos, p) {
  const c = crowds.get(handle);
  if (!c) return -1;
  const cp = rawParams(p);
  const index = c.raw.addAgent(pos, cp);
  Raw.destroy(cp);
  return index;
}

function crowdSetParams(handle, index, p) {
  const c = crowds.get(handle);
  if (!c) return;
  const cp = rawParams(p);
  c.raw.updateAgentParameters(index, cp);
  Raw.destroy(cp);
}

function crowdRemove(handle, index) {
  const c = crowds.get(handle);
  if (c) c.raw.removeAgent(index);
}

function crowdRequestMove(handle, index, ref, pos) {
  const c = crowds.get(handle);
  if (c) c.raw.requestMoveTarget(index, ref, pos);
}

function crowdHalt(handle, index) {
  const c = crowds.get(handle);
  if (!c) return;
  const a = c.raw.getEditableAgent(index);
  for (let k = 0; k < 3; ++k) {
    a.set_vel(k, 0);
    a.set_nvel(k, 0);
    a.set_dvel(k, 0);
  }
}

function crowdUpdate(handle, dt) {
  const c = crowds.get(handle);
  if (c) c.raw.update(dt, null);
}

// One agent's state into out (a Float32Array of 16): position, velocity,
// target state, the end of its planned path (the path's end corner when the
// agent sees it, else the requested target), whether that end falls short of
// the target, and the distance along its corners to that end.
function crowdAgent(handle, index, out) {
  const c = crowds.get(handle);
  if (!c) return;
  const a = c.raw.getAgent(index);
  let x = a.get_npos(0), y = a.get_npos(1), z = a.get_npos(2);
  out[0] = x; out[1] = y; out[2] = z;
  out[3] = a.get_vel(0); out[4] = a.get_vel(1); out[5] = a.get_vel(2);
  out[6] = a.get_targetState();
  const target = [a.get_targetPos(0), a.get_targetPos(1), a.get_targetPos(2)];
  const n = a.get_ncorners();
  let total = 0;
  let end = null;
  for (let i = 0; i < n; ++i) {
    const cx = a.get_cornerVerts(i * 3), cy = a.get_cornerVerts(i * 3 + 1), cz = a.get_cornerVerts(i * 3 + 2);
    total += Math.hypot(cx - x, cy - y, cz - z);
    x = cx; y = cy; z = cz;
    if (a.get_cornerFlags(i) & STRAIGHTPATH_END) end = [cx, cy, cz];
  }
  const pathEnd = end || target;
  if (!end) total += Math.hypot(target[0] - x, target[1] - y, target[2] - z);
  out[7] = pathEnd[0]; out[8] = pathEnd[1]; out[9] = pathEnd[2];
  out[10] = end && Math.hypot(end[0] - target[0], end[2] - target[2]) > 0.1 ? 1 : 0;
  out[11] = total;
}

// The library's wasm comes as a binary file the page fetched (with the rest,
// under the loading bar), not as text inside this script.
export function start(wasmBinary) {
  return init(() => RecastWasm({ wasmBinary, locateFile: (name) => name })).then(() => ({
    bake, freeSurface, nearest, findPath, raycast,
    crowdCreate, crowdFree, crowdAdd, crowdSetParams, crowdRemove, crowdRequestMove, crowdHalt, crowdUpdate, crowdAgent,
  }));
}
