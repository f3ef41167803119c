// The desktop bench's first battle, compiled for the browser: the same battle,
// seed, player and fixed 1/60 s steps, nothing drawn, so the browser test sets
// the wasm's step beside the desktop's on the same work. Loaded by
// web/test/bench.html, never part of the page players download. The page stays
// loaded and runs a round whenever the test asks, so that the test can take
// turns between it and the desktop's bench on a machine whose load moves.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "content/BalanceTables.h"
#include "platform/files.h"
#include "tools/FirstBattle.h"

namespace {
std::optional<uint64_t> seed;
bool loaded = false;
}  // namespace

// One round's figures (the same JSON as the desktop's `bench --only
// first-battle`), handed to Module.onBench before this returns.
extern "C" EMSCRIPTEN_KEEPALIVE void GhBenchRound() {
  if (!loaded) {
    EM_ASM({ Module.onBench(null, "the balance tables are not loaded"); });
    return;
  }
  const std::string out = gh::FirstBattleSteps(seed).dump();
  EM_ASM({ Module.onBench(UTF8ToString($0), null); }, out.c_str());
}

int main(int argc, char** argv) {
  using namespace gh;
  for (int i = 1; i + 1 < argc; ++i) {
    char* end = nullptr;
    const unsigned long long n = std::strtoull(argv[i + 1], &end, 10);
    if (std::string(argv[i]) == "--seed" && end && *end == 0 && end != argv[i + 1]) seed = n;
  }
  files::SetPersistentDataPath("/bench-data");
  std::string error;
  if (!content::LoadBalance(&error)) {
    std::fprintf(stderr, "gridhold bench: %s\n", error.c_str());
    EM_ASM({ Module.onReady(UTF8ToString($0)); }, error.c_str());
    return 1;
  }
  loaded = true;
  EM_ASM({ Module.onReady(null); });
  return 0;
}
