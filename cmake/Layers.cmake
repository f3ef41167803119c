# The game's layers: one static library per layer, each linking the layers
# below it. A layer exports an include root in the build tree that holds links
# to its own folders alone, so its code and the layers above see
# "folder/File.h" only for folders at or below it: an include that reaches up
# (the lobby including "battle/GameManager.h") is not found and fails to build.
# The layer table in docs/ARCHITECTURE.md lists the same layers.
set(GH_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# gh_layer(TARGET FOLDERS f... [LINKS t...] [SOURCES s...] [EXCLUDE regex...])
# SOURCES replaces the folders' *.cpp; EXCLUDE drops matching sources.
# Compiled with GH_WARNINGS and GH_LAYER_FLAGS.
function(gh_layer target)
  cmake_parse_arguments(L "" "" "FOLDERS;LINKS;SOURCES;EXCLUDE" ${ARGN})
  set(root ${GH_LAYER_ROOTS}/${target})
  file(MAKE_DIRECTORY ${root})
  # Drop links a former layout left (never follows them).
  file(GLOB entries LIST_DIRECTORIES true ${root}/*)
  foreach(e ${entries})
    get_filename_component(folder ${e} NAME)
    if(IS_SYMLINK ${e} AND NOT folder IN_LIST L_FOLDERS)
      file(REMOVE ${e})
    endif()
  endforeach()
  set(sources ${L_SOURCES})
  foreach(folder ${L_FOLDERS})
    set(link ${root}/${folder})
    set(dest ${CMAKE_SOURCE_DIR}/src/${folder})
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} current)
      if(NOT current STREQUAL dest)
        file(REMOVE ${link})
      endif()
    endif()
    if(NOT EXISTS ${link})
      file(CREATE_LINK ${dest} ${link} SYMBOLIC)
    endif()
    if(NOT L_SOURCES)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dest}/*.cpp)
      list(APPEND sources ${found})
    endif()
  endforeach()
  foreach(re ${L_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${re}")
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${root})
  target_compile_options(${target} PRIVATE ${GH_WARNINGS} ${GH_LAYER_FLAGS})
  target_link_libraries(${target} PUBLIC ${L_LINKS})
endfunction()

# The game's layers above the engine, bottom to top. The web build stops
# below the tools.
macro(gh_game_layers)
  gh_layer(gridhold_core FOLDERS data shared LINKS gridhold_platform)
  gh_layer(gridhold_lobby FOLDERS lobby LINKS gridhold_core)
  gh_layer(gridhold_battle FOLDERS battle monsters defenders generation LINKS gridhold_lobby)
  # Scene glue used by both scenes (tutorial, back button, loading); the
  # program's entries are the hosts, built apart.
  gh_layer(gridhold_app FOLDERS app LINKS gridhold_battle
    EXCLUDE ".*/app/main\\.cpp$" ".*/app/web/.*")
  gh_layer(gridhold_content FOLDERS content LINKS gridhold_app)
  # The balance tables' folder when no `content` sits beside the build folder.
  target_compile_definitions(gridhold_content PRIVATE GRIDHOLD_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
endmacro()
