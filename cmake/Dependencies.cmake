# Finds the Debian packages of packages.txt and gives each one target to link. The browser build (emscripten)
# finds its own in web/Web.cmake: only header-only libraries and emscripten's own system libraries.
if(EMSCRIPTEN)
  include(web/Web)
  return()
endif()

find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(Threads REQUIRED)

# tweeny is header-only; Debian ships it under /usr/include/tweeny (with a CMake config that is not always found).
find_path(TWEENY_INCLUDE_DIR tweeny.h PATH_SUFFIXES tweeny REQUIRED)
add_library(tweeny_headers INTERFACE)
target_include_directories(tweeny_headers SYSTEM INTERFACE "${TWEENY_INCLUDE_DIR}")

# librecast-dev ships no CMake or pkg-config file: find the headers and libraries and make imported targets.
find_path(RECAST_INCLUDE_DIR DetourCrowd.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache DebugUtils)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  add_library(Recast::${lib} UNKNOWN IMPORTED)
  set_target_properties(Recast::${lib} PROPERTIES
    IMPORTED_LOCATION "${RECAST_${lib}_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}")
endforeach()

# The desktop window, renderer, sound and video (src/platform/desktop). GL functions are loaded at run time through
# SDL, so only GLES 3's header is needed, for its types and constants.
find_package(SDL2 REQUIRED)
find_package(SDL2_mixer REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
# libstb-dev ships compiled stb libraries: link them and never define the *_IMPLEMENTATION macros.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_library(checkpoint_stb INTERFACE)
target_link_libraries(checkpoint_stb INTERFACE PkgConfig::STB)
find_path(GLES3_INCLUDE_DIR GLES3/gl3.h REQUIRED)

if(CHECKPOINT_TESTS)
  find_package(GTest REQUIRED)
endif()
if(CHECKPOINT_BENCH)
  find_package(benchmark REQUIRED)
endif()
