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
  // The agents' records lie one after another from the first.
  const agent0 = raw.getAgent(0).ptr;
  const stride = maxAgents > 1 ? raw.getAgent(1).ptr - agent0 : 0;
  const layout = maxAgents > 1 && stride > 0 ? probeLayout(raw) : null;
  crowds.set(handle, { crowd, raw, surface: s, agent0, stride, layout });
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

// An agent's fields as read from the library: npos (0-2), vel (3-5),
// targetState (6), targetPos (7-9), ncorners (10), cornerVerts (11-22),
// cornerFlags (23-26).
const MAX_CORNERS = 4; // DT_CROWDAGENT_MAX_CORNERS
const fields = new Float64Array(27);

function fieldsByGetters(a) {
  for (let k = 0; k < 3; ++k) {
    fields[k] = a.get_npos(k);
    fields[3 + k] = a.get_vel(k);
    fields[7 + k] = a.get_targetPos(k);
  }
  fields[6] = a.get_targetState();
  const n = Math.min(a.get_ncorners(), MAX_CORNERS);
  fields[10] = n;
  for (let i = 0; i < n * 3; ++i) fields[11 + i] = a.get_cornerVerts(i);
  for (let i = 0; i < n; ++i) fields[23 + i] = a.get_cornerFlags(i);
}

// The same straight from the library's memory: each getter is a call into its
// wasm, dozens an agent each frame.
function fieldsFromMemory(L, ptr) {
  const f32 = Raw.Module.HEAPF32, u8 = Raw.Module.HEAPU8, i32 = Raw.Module.HEAP32;
  for (let k = 0; k < 3; ++k) {
    fields[k] = f32[(ptr + L.npos >> 2) + k];
    fields[3 + k] = f32[(ptr + L.vel >> 2) + k];
    fields[7 + k] = f32[(ptr + L.targetPos >> 2) + k];
  }
  fields[6] = u8[ptr + L.targetState];
  const n = Math.min(i32[ptr + L.ncorners >> 2], MAX_CORNERS);
  fields[10] = n;
  for (let i = 0; i < n * 3; ++i) fields[11 + i] = f32[(ptr + L.cornerVerts >> 2) + i];
  for (let i = 0; i < n; ++i) fields[23 + i] = u8[ptr + L.cornerFlags + i];
}

// Where those fields lie in the library's agent record: found by writing two
// values through each setter and seeing which bytes change, then checked by
// reading back what the setters wrote. Null (the getters serve) when anything
// disagrees. The probed slot is put back as it was.
const PROBED = [
  ["npos", 4, (a, v) => a.set_npos(0, v)],
  ["vel", 4, (a, v) => a.set_vel(0, v)],
  ["targetPos", 4, (a, v) => a.set_targetPos(0, v)],
  ["cornerVerts", 4, (a, v) => a.set_cornerVerts(0, v)],
  ["targetState", 1, (a, v) => a.set_targetState(v)],
  ["ncorners", 4, (a, v) => a.set_ncorners(v)],
  ["cornerFlags", 1, (a, v) => a.set_cornerFlags(0, v)],
];
function probeLayout(raw) {
  const a = raw.getEditableAgent(0);
  const base = a.ptr;
  const span = 2048;
  const saved = Raw.Module.HEAPU8.slice(base, base + span);
  const L = {};
  try {
    for (const [name, size, set] of PROBED) {
      set(a, 1);
      const before = Raw.Module.HEAPU8.slice(base, base + span);
      set(a, 2);
      const after = Raw.Module.HEAPU8.subarray(base, base + span);
      let at = before.findIndex((b, i) => b !== after[i]);
      if (at < 0) return null;
      L[name] = at - (at % size);
    }
    for (let k = 0; k < 3; ++k) {
      a.set_npos(k, 10.5 + k);
      a.set_vel(k, -3.25 - k);
      a.set_targetPos(k, 7.75 + k);
    }
    for (let i = 0; i < MAX_CORNERS; ++i) {
      for (let k = 0; k < 3; ++k) a.set_cornerVerts(i * 3 + k, 100 + i * 3 + k);
      a.set_cornerFlags(i, 5 + i);
    }
    a.set_targetState(3);
    a.set_ncorners(MAX_CORNERS);
    fieldsFromMemory(L, base);
    const direct = Array.from(fields);
    fieldsByGetters(a);
    return direct.every((v, i) => v === fields[i]) ? L : null;
  } finally {
    Raw.Module.HEAPU8.set(saved, base);
  }
}

// One agent's state into out at o (12 floats): position, velocity, target
// state, the end of its planned path (the path's end corner when the agent sees
// it, else the requested target), whether that end falls short of the target,
// and the distance along its corners to that end.
function writeAgent(out, o) {
  let x = fields[0], y = fields[1], z = fields[2];
  out[o] = x; out[o + 1] = y; out[o + 2] = z;
  out[o + 3] = fields[3]; out[o + 4] = fields[4]; out[o + 5] = fields[5];
  out[o + 6] = fields[6];
  const tx = fields[7], ty = fields[8], tz = fields[9];
  const n = fields[10];
  let total = 0;
  let end = -1;
  for (let i = 0; i < n; ++i) {
    const cx = fields[11 + i * 3], cy = fields[12 + i * 3], cz = fields[13 + i * 3];
    total += Math.hypot(cx - x, cy - y, cz - z);
    x = cx; y = cy; z = cz;
    if (fields[23 + i] & STRAIGHTPATH_END) end = i;
  }
  if (end < 0) {
    total += Math.hypot(tx - x, ty - y, tz - z);
    out[o + 7] = tx; out[o + 8] = ty; out[o + 9] = tz;
    out[o + 10] = 0;
  } else {
    const ex = fields[11 + end * 3], ey = fields[12 + end * 3], ez = fields[13 + end * 3];
    out[o + 7] = ex; out[o + 8] = ey; out[o + 9] = ez;
    out[o + 10] = Math.hypot(ex - tx, ez - tz) > 0.1 ? 1 : 0;
  }
  out[o + 11] = total;
}

function readAgent(c, index, out, o) {
  if (c.layout) fieldsFromMemory(c.layout, c.agent0 + index * c.stride);
  else fieldsByGetters(c.raw.getAgent(index));
  writeAgent(out, o);
}

function crowdAgent(handle, index, out) {
  const c = crowds.get(handle);
  if (c) readAgent(c, index, out, 0);
}

// The crowd's step and then the states of the agents at indices (12 floats
// each into out): one trip from the program a frame.
function crowdStep(handle, dt, indices, out) {
  const c = crowds.get(handle);
  if (!c) return;
  c.raw.update(dt, null);
  for (let i = 0; i < indices.length; ++i) readAgent(c, indices[i], out, i * 12);
}

// The library's wasm comes as a binary file the page fetched (with the rest,
// under the loading bar), not as text inside this script.
export function start(wasmBinary) {
  return init(() => RecastWasm({ wasmBinary, locateFile: (name) => name })).then(() => ({
    bake, freeSurface, nearest, findPath, raycast,
    crowdCreate, crowdFree, crowdAdd, crowdSetParams, crowdRemove, crowdRequestMove, crowdHalt, crowdStep, crowdAgent,
  }));
}
