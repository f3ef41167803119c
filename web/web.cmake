# The browser build, configured with emcmake: the same engine and game, with the
# page's host (WebGL2, touch, Web Audio, IndexedDB, the navigation library of
# the page) in place of the window host. Included by CMakeLists.txt only when
# the compiler is emscripten.

# Header-only libraries come from Debian; the rest of /usr/include must stay out
# of reach of the browser's libc.
set(GH_SYSTEM_HEADERS ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${GH_SYSTEM_HEADERS})
foreach(dir glm nlohmann stb CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/bootstrap")
  endif()
  if(NOT EXISTS ${GH_SYSTEM_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${GH_SYSTEM_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

# Built for speed: at -Os the small vector and matrix helpers stay calls and
# the battle steps about a third slower, for about 60 kB less on the wire.
# -DGH_WEB_OPT=... tries other flags.
if(NOT DEFINED GH_WEB_OPT)
  set(GH_WEB_OPT -O2)
endif()
set(GH_WEB_FLAGS ${GH_WEB_OPT})
# libc++ 13 has only the experimental coroutines, which clang calls deprecated.
set(GH_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-deprecated-experimental-coroutine)

# Engine layer: a source that calls SDL or includes Recast or Detour and never
# speaks of the browser belongs to the desktop only; the page has its own in
# platform/web.
file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*.cpp)
foreach(f ${PLATFORM_SOURCES})
  file(STRINGS ${f} desktop REGEX "SDL_[A-Za-z]|#include <(SDL2/|Recast|Detour)")
  file(STRINGS ${f} aware REGEX "__EMSCRIPTEN__")
  if(desktop AND NOT aware)
    list(REMOVE_ITEM PLATFORM_SOURCES ${f})
  endif()
endforeach()
include(${CMAKE_SOURCE_DIR}/cmake/Layers.cmake)
set(GH_LAYER_FLAGS ${GH_WEB_FLAGS})
gh_layer(gridhold_platform FOLDERS platform SOURCES ${PLATFORM_SOURCES})
target_include_directories(gridhold_platform SYSTEM PUBLIC ${GH_SYSTEM_HEADERS})
gh_game_layers()
add_library(gridhold_game INTERFACE)
target_link_libraries(gridhold_game INTERFACE gridhold_content)

# The page: build-web/ holds everything a browser loads, assembled by
# web/finish.mjs from the raw outputs in raw/.
set(GH_WEB_OUT ${CMAKE_SOURCE_DIR}/build-web CACHE PATH "Where the page is assembled")
set(GH_WEB_RAW ${CMAKE_BINARY_DIR}/raw)
set(GH_FONTS /usr/share/fonts/truetype/dejavu)

# The two fonts cut down to the characters the game draws (1.4 MB -> tens of kB).
set(GH_GLYPHS ${CMAKE_BINARY_DIR}/fonts/glyphs.txt)
file(GLOB_RECURSE GH_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
add_custom_command(OUTPUT ${GH_GLYPHS}
  COMMAND node ${CMAKE_SOURCE_DIR}/web/glyphs.mjs ${CMAKE_SOURCE_DIR}/src ${GH_GLYPHS}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/glyphs.mjs ${GH_TEXT_SOURCES}
  COMMENT "Listing the characters the game draws")
set(GH_SUBSET_FONTS)
foreach(font DejaVuSans DejaVuSans-Bold)
  set(out ${CMAKE_BINARY_DIR}/fonts/${font}.ttf)
  add_custom_command(OUTPUT ${out}
    COMMAND /usr/bin/python3 -m fontTools.subset ${GH_FONTS}/${font}.ttf --text-file=${GH_GLYPHS}
            --no-hinting --layout-features=kern --drop-tables+=FFTM --output-file=${out}
    DEPENDS ${GH_GLYPHS} ${GH_FONTS}/${font}.ttf
    COMMENT "Cutting ${font} down to the game's characters")
  list(APPEND GH_SUBSET_FONTS ${out})
endforeach()
add_custom_target(web_fonts DEPENDS ${GH_SUBSET_FONTS})

add_executable(gridhold ${CMAKE_SOURCE_DIR}/src/app/web/WebMain.cpp)
add_dependencies(gridhold web_fonts)
target_compile_options(gridhold PRIVATE ${GH_WARNINGS} ${GH_WEB_FLAGS})
target_link_libraries(gridhold PRIVATE gridhold_game)
set_target_properties(gridhold PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${GH_WEB_RAW})
target_link_options(gridhold PRIVATE
  ${GH_WEB_OPT}
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=1048576
  -sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString]
  -sENVIRONMENT=web
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf@${GH_FONTS}/DejaVuSans.ttf"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf@${GH_FONTS}/DejaVuSans-Bold.ttf"
  # The balance tables, read where the game looks for them in the page.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/balance@/content/balance")
# Function names kept in the wasm, for the browser's profiler (GH_TEST_PROFILE).
option(GH_WEB_PROFILING "Keep function names in the page's wasm" OFF)
set_property(TARGET gridhold APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js ${GH_SUBSET_FONTS})
file(GLOB GH_BALANCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/balance/*.json)
set_property(TARGET gridhold APPEND PROPERTY LINK_DEPENDS ${GH_BALANCE_FILES})

# The navigation library as one small script, and its wasm as a binary file
# beside it. The library's other build (its wasm inlined as text) stays out.
set(GH_ESBUILD ${CMAKE_SOURCE_DIR}/web/node_modules/.bin/esbuild)
set(GH_NAV_WASM ${CMAKE_SOURCE_DIR}/web/node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.wasm)
add_custom_command(OUTPUT ${GH_WEB_RAW}/navigation.js ${GH_WEB_RAW}/navigation.wasm
  COMMAND ${GH_ESBUILD} ${CMAKE_SOURCE_DIR}/web/navigation.js --bundle --format=iife --minify
          --global-name=GridholdNavigation --external:@recast-navigation/wasm
          --log-level=warning --log-override:empty-import-meta=silent --outfile=${GH_WEB_RAW}/navigation.js
  COMMAND ${CMAKE_COMMAND} -E copy ${GH_NAV_WASM} ${GH_WEB_RAW}/navigation.wasm
  DEPENDS ${CMAKE_SOURCE_DIR}/web/navigation.js ${CMAKE_SOURCE_DIR}/web/package-lock.json
  COMMENT "Bundling the navigation library")

# The desktop bench's first battle for the browser test (web/test/bench.html):
# the same battle and steps in wasm, beside the desktop's. Not part of the page.
set(GH_BENCH_OUT ${CMAKE_BINARY_DIR}/bench)
add_executable(gridhold_bench
  ${CMAKE_SOURCE_DIR}/src/app/web/WebBench.cpp
  ${CMAKE_SOURCE_DIR}/src/tools/FirstBattle.cpp ${CMAKE_SOURCE_DIR}/src/tools/BattleRun.cpp
  ${CMAKE_SOURCE_DIR}/src/tools/AutoPlayer.cpp ${CMAKE_SOURCE_DIR}/src/tools/PlayerView.cpp
  ${CMAKE_SOURCE_DIR}/src/tools/Session.cpp ${CMAKE_SOURCE_DIR}/src/tools/Script.cpp
  ${CMAKE_SOURCE_DIR}/src/tools/CliOptions.cpp)
add_dependencies(gridhold_bench web_fonts)
target_compile_options(gridhold_bench PRIVATE ${GH_WARNINGS} ${GH_WEB_FLAGS})
target_link_libraries(gridhold_bench PRIVATE gridhold_game)
target_include_directories(gridhold_bench PRIVATE ${CMAKE_SOURCE_DIR}/src)
set_target_properties(gridhold_bench PROPERTIES OUTPUT_NAME bench SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${GH_BENCH_OUT})
target_link_options(gridhold_bench PRIVATE
  ${GH_WEB_OPT}
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=1048576
  -sEXPORTED_RUNTIME_METHODS=[UTF8ToString]
  -sENVIRONMENT=web
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf@${GH_FONTS}/DejaVuSans.ttf"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf@${GH_FONTS}/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/balance@/content/balance")
set_property(TARGET gridhold_bench APPEND PROPERTY LINK_DEPENDS ${GH_SUBSET_FONTS} ${GH_BALANCE_FILES})
add_custom_command(OUTPUT ${GH_BENCH_OUT}/index.html ${GH_BENCH_OUT}/navigation.js ${GH_BENCH_OUT}/navigation.wasm
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/test/bench.html ${GH_BENCH_OUT}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${GH_WEB_RAW}/navigation.js ${GH_WEB_RAW}/navigation.wasm ${GH_BENCH_OUT}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/test/bench.html ${GH_WEB_RAW}/navigation.js ${GH_WEB_RAW}/navigation.wasm
  COMMENT "Assembling the browser test's bench")
add_custom_target(web_bench ALL DEPENDS gridhold_bench ${GH_BENCH_OUT}/index.html)
if(GH_WEB_PROFILING)
  target_link_options(gridhold PRIVATE --profiling-funcs)
  target_link_options(gridhold_bench PRIVATE --profiling-funcs)
endif()

set(GH_PAGE_SOURCES index.html page.js sw.js manifest.webmanifest finish.mjs icon.mjs)
list(TRANSFORM GH_PAGE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/web/)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/page.stamp
  COMMAND node ${CMAKE_SOURCE_DIR}/web/finish.mjs --raw ${GH_WEB_RAW} --out ${GH_WEB_OUT}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/page.stamp
  DEPENDS gridhold ${GH_WEB_RAW}/navigation.js ${GH_WEB_RAW}/navigation.wasm ${GH_PAGE_SOURCES}
  COMMENT "Assembling the page: hashed names, offline copy, compressed twins")
add_custom_target(web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/page.stamp)
