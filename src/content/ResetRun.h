#pragma once

namespace gh::content {

// Puts everything that outlives a scene back to a fresh start of the process:
// each owner's process-wide state, the engine's switches and hooks, and the
// definition assets (back to their authored values; the pointers stay). Runs
// in one process then don't leak into each other. Configuration stays: the
// data folder, the content folder and its tables, a profile path set by hand,
// and the caches of built meshes and sounds.
void ResetRun();

}  // namespace gh::content
