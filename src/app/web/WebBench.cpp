// The desktop bench's first battle, compiled for the browser: the same battle,
// seed, player and fixed 1/60 s steps, nothing drawn, so the browser test sets
// the wasm's step beside the desktop's on the same work. Loaded by
// web/test/bench.html, never part of the page players download.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/BalanceTables.h"
#include "platform/files.h"
#include "tools/FirstBattle.h"

int main(int argc, char** argv) {
  using namespace gh;
  std::optional<uint64_t> seed;
  for (int i = 1; i + 1 < argc; ++i) {
    char* end = nullptr;
    const unsigned long long n = std::strtoull(argv[i + 1], &end, 10);
    if (std::string(argv[i]) == "--seed" && end && *end == 0 && end != argv[i + 1]) seed = n;
  }
  files::SetPersistentDataPath("/bench-data");
  std::string error;
  if (!content::LoadBalance(&error)) {
    std::fprintf(stderr, "gridhold bench: %s\n", error.c_str());
    EM_ASM({ Module.onBench(null, UTF8ToString($0)); }, error.c_str());
    return 1;
  }
  const std::string out = FirstBattleSteps(seed).dump();
  EM_ASM({ Module.onBench(UTF8ToString($0), null); }, out.c_str());
  return 0;
}
