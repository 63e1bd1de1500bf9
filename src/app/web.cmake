# The browser build (emscripten): the page's module and its site in build/web/site, and the headless game for
# Node, both on checkpoint_app (never checkpoint_desktop_app). Included from CMakeLists.txt when EMSCRIPTEN is set.
set(site "${CMAKE_BINARY_DIR}/site")
set(web_dir "${PROJECT_SOURCE_DIR}/src/platform/web")
set(CHECKPOINT_THEME_COLOUR "#1b3a5c")  # the brand's navy, the loading cover's and the installed app's colour

# Compiled with the project's options (checkpoint_options), -ffp-contract=off among them: clang would otherwise fuse
# multiply-adds that the native build rounds twice, and replays would part from the native hashes.
# Settings both modules share. Memory grows from 64 MB as the levels need it.
set(web_link_options -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free)
# Navigation in the browser is its own backend (src/engine/nav/web/, linked by cmake/web/Navigation.cmake: the
# npm package's Recast/Detour and the levels' tiles baked natively). Where that is not in the tree, the modules
# link with Recast's and Detour's symbols left undefined, each named in the link's warnings: the menus run, and
# building a level's navigation aborts ("missing function: rc..."), which the tests report as skipped.
set(web_navigation OFF)
if(EXISTS "${PROJECT_SOURCE_DIR}/cmake/web/Navigation.cmake")
  include(web/Navigation)
  set(web_navigation ON)
else()
  message(WARNING "The browser build has no navigation backend (cmake/web/Navigation.cmake): levels cannot be "
                  "played in it")
  list(APPEND web_link_options -sERROR_ON_UNDEFINED_SYMBOLS=0)
endif()

# --- The fonts the page downloads, cut to the characters the game writes (Latin-1, typographic punctuation,
# arrows, the replacement character), which takes each face from about 700 KB to under 40 KB; and the icon font,
# cut to the icons the game draws (platform/gles/icon_set.cpp), from about 350 KB to a few KB.
set(font_dir "${CMAKE_BINARY_DIR}/web-fonts")
set(font_unicodes "U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2190-2193,U+2212,U+FFFD")
set(font_outputs)
# The faces are the ones the renderer reads (checkpoint_gles's CHECKPOINT_FONT_FACES and
# CHECKPOINT_ICON_FONT_FACE), so that the page preloads exactly what the game opens.
get_target_property(font_files checkpoint_gles CHECKPOINT_FONT_FACES)
get_target_property(icon_file checkpoint_gles CHECKPOINT_ICON_FONT_FACE)
set(icon_set "${PROJECT_SOURCE_DIR}/src/platform/gles/icon_set.cpp")
file(READ "${icon_set}" icon_table)
string(REGEX MATCHALL "0x[eE][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]" icon_codes "${icon_table}")
list(REMOVE_DUPLICATES icon_codes)
list(TRANSFORM icon_codes REPLACE "^0x" "U+")
string(JOIN "," icon_unicodes ${icon_codes})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${icon_set}")
set(font_sources)
foreach(file ${font_files})
  list(APPEND font_sources "${DEJAVU_FONT_DIR}/${file}|${font_unicodes}|--layout-features=kern")
endforeach()
list(APPEND font_sources "${ICON_FONT_DIR}/${icon_file}|${icon_unicodes}|--layout-features=")
foreach(entry ${font_sources})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 source)
  list(GET parts 1 unicodes)
  list(GET parts 2 features)
  get_filename_component(file "${source}" NAME)
  if(NOT EXISTS "${source}")
    message(WARNING "${source} is missing: the browser build cannot start without it")
    continue()
  endif()
  add_custom_command(OUTPUT "${font_dir}/${file}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${font_dir}"
    COMMAND /usr/bin/python3 -m fontTools.subset "${source}" "--unicodes=${unicodes}"
            ${features} --output-file=${font_dir}/${file}
    DEPENDS "${source}" "${icon_set}"
    COMMENT "Cutting ${file} to the game's characters" VERBATIM)
  list(APPEND font_outputs "${font_dir}/${file}")
endforeach()
add_custom_target(checkpoint_web_fonts DEPENDS ${font_outputs})

# --- The page's module: checkpoint.js, checkpoint.wasm and checkpoint.data (levels, brand videos, fonts).
add_executable(checkpoint-web web_main.cpp web_runner.cpp)
target_link_libraries(checkpoint-web PRIVATE checkpoint_app checkpoint_web)
add_dependencies(checkpoint-web checkpoint_web_fonts)
set_target_properties(checkpoint-web PROPERTIES OUTPUT_NAME checkpoint SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site}")
file(GLOB level_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/levels/*.json")
file(GLOB video_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/videos/*.mp4")
set(preload)  # one SHELL: option each, which CMake would otherwise fold into one
foreach(file ${level_files} ${video_files})
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${file}")
  list(APPEND preload "SHELL:--preload-file ${file}@/${relative}")
endforeach()
foreach(font ${font_outputs})
  get_filename_component(name "${font}" NAME)
  list(APPEND preload "SHELL:--preload-file ${font}@/fonts/${name}")
endforeach()
target_link_options(checkpoint-web PRIVATE ${web_link_options} -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_checkpoint_request -sEXPORTED_RUNTIME_METHODS=ccall
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/src/engine/prefs/indexeddb_preload.js" ${preload})
set_property(TARGET checkpoint-web APPEND PROPERTY LINK_DEPENDS
  "${PROJECT_SOURCE_DIR}/src/engine/prefs/indexeddb_preload.js" ${level_files} ${video_files} ${font_outputs})

# --- The rest of the site: the page, the web app manifest and the icons drawn at build time.
configure_file("${web_dir}/site/index.html" "${site}/index.html" @ONLY)
configure_file("${web_dir}/site/manifest.webmanifest" "${site}/manifest.webmanifest" @ONLY)
add_executable(checkpoint-web-icons "${PROJECT_SOURCE_DIR}/tools/web_icons.cpp")
target_link_libraries(checkpoint-web-icons PRIVATE checkpoint_gles)
target_link_options(checkpoint-web-icons PRIVATE ${web_link_options} -sENVIRONMENT=node -sNODERAWFS=1)
set(icons "${site}/icon-192.png" "${site}/icon-512.png" "${site}/icon-maskable-512.png" "${site}/apple-touch-icon.png")
add_custom_command(OUTPUT ${icons}
  COMMAND node --no-experimental-fetch "$<TARGET_FILE:checkpoint-web-icons>" "${font_dir}" "${site}"
  DEPENDS checkpoint-web-icons ${font_outputs}
  COMMENT "Drawing the home-screen icons" VERBATIM)
add_custom_target(checkpoint_web_site ALL DEPENDS ${icons} checkpoint-web)
if(web_navigation)
  checkpoint_web_navigation_bake(baked_tiles)
  checkpoint_web_navigation(checkpoint-web SITE "${site}" BAKED "${baked_tiles}")
endif()

# --- The headless game for Node (node --no-experimental-fetch checkpoint-node.js --autoplay ..., from the source
# tree, whose assets it reads through Node's file system).
add_executable(checkpoint-node node_main.cpp)
target_link_libraries(checkpoint-node PRIVATE checkpoint_app)
set_target_properties(checkpoint-node PROPERTIES SUFFIX ".js")
target_link_options(checkpoint-node PRIVATE ${web_link_options} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/node_pre.js")
set_property(TARGET checkpoint-node APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/node_pre.js")
if(web_navigation)
  checkpoint_web_navigation(checkpoint-node NODE BAKED "${baked_tiles}")
endif()
