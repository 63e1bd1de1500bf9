# The browser build's navigation (engine/nav/web, docs/architecture.md "Navigation in the browser"): the prebuilt
# Recast/Detour from npm, the JavaScript that reaches it, and the levels' tiles baked by the native Recast.
#
#   checkpoint_web_recast_package(<out-var>)
#       Installs tools/web-nav's pinned npm package (npm ci, checked against the lock file's integrity) into the
#       build folder at build time, sets <out-var> to its dist/ folder and defines the target
#       checkpoint_web_recast_package that installs it.
#   checkpoint_web_navigation(<target> NODE | SITE <dir> [BAKED <generated .cpp>])
#       Links <target> (an emscripten executable) with the navigation's JavaScript: NODE loads the package from
#       the build folder (for the Node builds); SITE copies its two files into <dir> next to the page's module.
#       BAKED links the tiles checkpoint-navbake wrote as C++ (without them every floor is built in the browser).
#   checkpoint_web_navigation_bake(<out-var>)
#       Builds checkpoint-navbake for the build machine (a native build of this project in <build>/host, only
#       that tool and what it links), runs it on assets/levels and sets <out-var> to the generated .cpp.
include_guard(GLOBAL)

set(CHECKPOINT_WEB_NAV_DIR "${CMAKE_CURRENT_LIST_DIR}/../../src/engine/nav/web")
get_filename_component(CHECKPOINT_WEB_NAV_DIR "${CHECKPOINT_WEB_NAV_DIR}" ABSOLUTE)
get_filename_component(CHECKPOINT_WEB_NAV_ROOT "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)

function(checkpoint_web_recast_package out)
  set(prefix "${CMAKE_BINARY_DIR}/web-nav-npm")
  set(dist "${prefix}/node_modules/@recast-navigation/wasm/dist")
  if(CHECKPOINT_RECAST_DIST)  # installed by the build that configured this one (tests/web-nav)
    set(dist "${CHECKPOINT_RECAST_DIST}")
  endif()
  set(${out} "${dist}" PARENT_SCOPE)
  if(TARGET checkpoint_web_recast_package)
    return()
  endif()
  if(CHECKPOINT_RECAST_DIST)
    add_custom_target(checkpoint_web_recast_package)
    return()
  endif()
  find_program(CHECKPOINT_NPM npm REQUIRED)
  set(lock "${CHECKPOINT_WEB_NAV_ROOT}/tools/web-nav/package-lock.json")
  add_custom_command(OUTPUT "${dist}/recast-navigation.wasm.js" "${dist}/recast-navigation.wasm.wasm"
                            "${dist}/recast-navigation.wasm-compat.js"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${prefix}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CHECKPOINT_WEB_NAV_ROOT}/tools/web-nav/package.json" "${lock}" "${prefix}"
    COMMAND "${CHECKPOINT_NPM}" ci --prefix "${prefix}" --no-audit --no-fund --loglevel=error
    COMMAND ${CMAKE_COMMAND} -E touch "${dist}/recast-navigation.wasm.js"
    DEPENDS "${lock}" "${CHECKPOINT_WEB_NAV_ROOT}/tools/web-nav/package.json"
    COMMENT "Installing @recast-navigation/wasm (tools/web-nav/package-lock.json)" VERBATIM)
  add_custom_target(checkpoint_web_recast_package DEPENDS "${dist}/recast-navigation.wasm.js")
endfunction()

function(checkpoint_web_navigation target)
  cmake_parse_arguments(arg "NODE" "SITE;BAKED" "" ${ARGN})
  checkpoint_web_recast_package(dist)
  add_dependencies(${target} checkpoint_web_recast_package)
  if(arg_NODE)
    # The inlined build: Node 20 without fetch cannot load a separate .wasm the way this package asks for it.
    set(CHECKPOINT_RECAST_URL "${dist}/recast-navigation.wasm-compat.js")
  elseif(arg_SITE)
    set(CHECKPOINT_RECAST_URL "./recast-navigation.wasm.js")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy "${dist}/recast-navigation.wasm.js" "${dist}/recast-navigation.wasm.wasm"
              "${arg_SITE}"
      VERBATIM)
  else()
    message(FATAL_ERROR "checkpoint_web_navigation(${target}): say NODE or SITE <dir>")
  endif()
  set(pre "${CMAKE_CURRENT_BINARY_DIR}/${target}-nav-pre.js")
  configure_file("${CHECKPOINT_WEB_NAV_DIR}/nav_recast_pre.js.in" "${pre}" @ONLY)
  set(library "${CHECKPOINT_WEB_NAV_DIR}/nav_recast_library.js")
  target_link_options(${target} PRIVATE "SHELL:--pre-js ${pre}" "SHELL:--js-library ${library}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${pre}" "${library}")
  if(arg_BAKED)
    # An object of the program itself, not of a library: the engine refers to the tiles weakly, which would not
    # pull them out of an archive.
    target_sources(${target} PRIVATE "${arg_BAKED}")
  endif()
endfunction()

function(checkpoint_web_navigation_bake out)
  include(ExternalProject)
  set(host "${CMAKE_BINARY_DIR}/host")
  set(baked "${CMAKE_BINARY_DIR}/web-nav/nav_baked_tiles.cpp")
  set(${out} "${baked}" PARENT_SCOPE)
  if(TARGET checkpoint_web_nav_bake)
    return()
  endif()
  # A native configure of this project; the emscripten toolchain and its environment stay out of it.
  ExternalProject_Add(checkpoint_host_navbake
    SOURCE_DIR "${CHECKPOINT_WEB_NAV_ROOT}"
    BINARY_DIR "${host}"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCHECKPOINT_TESTS=OFF -DCHECKPOINT_BENCH=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build "${host}" --target checkpoint-navbake
    BUILD_BYPRODUCTS "${host}/tools/web-nav/checkpoint-navbake"
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  file(GLOB level_files CONFIGURE_DEPENDS "${CHECKPOINT_WEB_NAV_ROOT}/assets/levels/*.json")
  add_custom_command(OUTPUT "${baked}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/web-nav"
    COMMAND "${host}/tools/web-nav/checkpoint-navbake" --levels "${CHECKPOINT_WEB_NAV_ROOT}/assets/levels"
            --source "${baked}" --bake "${CMAKE_BINARY_DIR}/web-nav/levels.navbake"
    DEPENDS checkpoint_host_navbake "${host}/tools/web-nav/checkpoint-navbake" ${level_files}
    COMMENT "Baking the levels' navigation tiles with the native Recast" VERBATIM)
  add_custom_target(checkpoint_web_nav_bake DEPENDS "${baked}")
endfunction()
