# The browser build's dependencies (emscripten). Everything compiled comes from emscripten's own system libraries
# (libc++, html5, OpenAL, WebGL) or from header-only Debian packages. Those headers are reached through a folder
# of links that holds only them: putting /usr/include itself on the path would let the native system's headers
# (glibc's, SDL's) shadow emscripten's, silently.

# The toolchain file confines find_* to emscripten's sysroot; these packages are the build machine's own.
function(checkpoint_host_path var file)
  find_path(${var} "${file}" PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
endfunction()

set(web_include "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}")
checkpoint_host_path(NLOHMANN_DIR nlohmann/json.hpp)
checkpoint_host_path(CLI11_DIR CLI/CLI.hpp)
checkpoint_host_path(TWEENY_DIR tweeny/tweeny.h)
checkpoint_host_path(STB_DIR stb/stb_truetype.h)
checkpoint_host_path(RECAST_DIR recastnavigation/DetourNavMeshQuery.h)
foreach(link nlohmann CLI tweeny recastnavigation)
  file(CREATE_LINK "/usr/include/${link}" "${web_include}/${link}" SYMBOLIC)
endforeach()
foreach(header stb_truetype.h stb_image_write.h)
  file(CREATE_LINK "${STB_DIR}/stb/${header}" "${web_include}/${header}" SYMBOLIC)
endforeach()

add_library(checkpoint_web_headers INTERFACE)
target_include_directories(checkpoint_web_headers SYSTEM INTERFACE "${web_include}")
add_library(nlohmann_json::nlohmann_json ALIAS checkpoint_web_headers)
add_library(CLI11::CLI11 ALIAS checkpoint_web_headers)
add_library(tweeny_headers ALIAS checkpoint_web_headers)

# Recast/Detour's headers (librecast-dev). Debian ships its library for the build machine only, and no source
# to build it for the browser: what the browser links for navigation is docs/architecture.md's "Navigation in
# the browser"; until it is there the module is linked with those symbols left undefined (app/web.cmake).
add_library(checkpoint_web_recast_headers INTERFACE)
target_include_directories(checkpoint_web_recast_headers SYSTEM INTERFACE "${web_include}/recastnavigation")

# libstb-dev's compiled library is for the build machine; the browser build compiles the two stb parts it uses.
add_library(checkpoint_stb STATIC "${CMAKE_CURRENT_LIST_DIR}/stb_implementation.c")
target_link_libraries(checkpoint_stb PUBLIC checkpoint_web_headers)
# Its glyph boxes feed the text layout: rounded as the native build rounds them, unfused.
target_compile_options(checkpoint_stb PRIVATE -w -ffp-contract=off)

# The C++20 <coroutine> that emscripten's libc++ 13 lacks (include/coroutine says how), ahead of libc++'s own
# headers; exceptions on, since the level loader, the validator and the command line report bad input by them.
target_include_directories(checkpoint_options SYSTEM BEFORE INTERFACE "${CMAKE_CURRENT_LIST_DIR}/include")
target_compile_options(checkpoint_options INTERFACE -fexceptions)
target_link_options(checkpoint_options INTERFACE -fexceptions)
