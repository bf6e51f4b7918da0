# The browser build (preset "web"): the engine core, the behaviours, the procedural art and sound,
# the replay and dump code of the headless platform and the web platform layer, compiled for
# wasm32-wasi into talvon.wasm, next to the page (web/) and a copy of the scenes (assets/scenes).
# Included by the top-level CMakeLists.txt when the toolchain targets WASI.

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()
# Optimised for size: every first visit downloads the module before its first frame, so on a slow
# phone connection its bytes are the start-up time. -Oz with link-time optimisation (dead code and
# inlining decided across files) sends 12 % fewer bytes than -Os (253 KB with brotli instead of
# 287), and a frame of the core still takes well under a millisecond.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-flto")

# nlohmann/json is header-only: give the cross compiler that one folder of the host's headers and
# nothing else of /usr/include.
set(TALVON_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
find_path(TALVON_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${TALVON_WEB_INCLUDE})
file(CREATE_LINK ${TALVON_NLOHMANN_DIR}/nlohmann ${TALVON_WEB_INCLUDE}/nlohmann SYMBOLIC)

# WASI's libc++ is built without <filesystem>; the core is built without exceptions or threads.
set(TALVON_WEB_FLAGS -fno-exceptions -fno-threadsafe-statics)
set(TALVON_WEB_DEFS JSON_HAS_FILESYSTEM=0 JSON_HAS_EXPERIMENTAL_FILESYSTEM=0 JSON_NOEXCEPTION=1)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/engine/*.cpp)
add_library(tv_engine STATIC ${ENGINE_SOURCES})
target_include_directories(tv_engine PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(tv_engine SYSTEM PUBLIC ${TALVON_WEB_INCLUDE})
target_compile_options(tv_engine PUBLIC ${TALVON_WEB_FLAGS})
target_link_libraries(tv_engine PUBLIC tv_version)
target_compile_definitions(tv_engine PUBLIC ${TALVON_WEB_DEFS}
  TALVON_SEQUEL_PACKAGE="${TALVON_SEQUEL_PACKAGE}"
  TALVON_AD_GAME_ID="${TALVON_AD_GAME_ID}"
  TALVON_AD_DEFAULT_PLACEMENT="${TALVON_AD_DEFAULT_PLACEMENT}"
  TALVON_ADNET_APP_ID="${TALVON_ADNET_APP_ID}"
  TALVON_ADNET_PLACEMENTS="${TALVON_ADNET_PLACEMENTS}"
  # the page lays the scenes out in its in-memory file system under /assets
  TALVON_ASSETS_DIR="/assets")

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/game/*.cpp ${CMAKE_SOURCE_DIR}/src/player/*.cpp
  ${CMAKE_SOURCE_DIR}/src/enemies/*.cpp ${CMAKE_SOURCE_DIR}/src/terrain/*.cpp
  ${CMAKE_SOURCE_DIR}/src/screens/*.cpp ${CMAKE_SOURCE_DIR}/src/ads/*.cpp
  ${CMAKE_SOURCE_DIR}/src/effects/*.cpp)
add_library(tv_game STATIC ${GAME_SOURCES})
target_link_libraries(tv_game PUBLIC tv_engine)

file(GLOB_RECURSE ART_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/art/*.cpp ${CMAKE_SOURCE_DIR}/src/sound/*.cpp)
add_library(tv_art STATIC ${ART_SOURCES})
target_link_libraries(tv_art PUBLIC tv_engine)

# From the headless platform: the state hash and replays, the dump the tests read, and the
# autopilot for the attract mode.
set(TALVON_WEB_HEADLESS ${CMAKE_SOURCE_DIR}/src/platform/headless/replay.cpp
                        ${CMAKE_SOURCE_DIR}/src/platform/headless/sim.cpp
                        ${CMAKE_SOURCE_DIR}/src/platform/headless/json_out.cpp
                        ${CMAKE_SOURCE_DIR}/src/platform/headless/autopilot.cpp
                        ${CMAKE_SOURCE_DIR}/src/platform/headless/attract.cpp)
add_library(tv_headless STATIC ${TALVON_WEB_HEADLESS})
target_link_libraries(tv_headless PUBLIC tv_game)
# WASI's libc leaves out mkdtemp, which the simulator's temporary settings folder uses.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/headless/sim.cpp PROPERTIES
  COMPILE_OPTIONS "-include;${CMAKE_SOURCE_DIR}/src/platform/web/wasi_compat.h")

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
add_executable(talvon ${WEB_SOURCES})
target_link_libraries(talvon PRIVATE tv_headless tv_art)
set_target_properties(talvon PROPERTIES OUTPUT_NAME talvon SUFFIX ".wasm" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# A reactor: no main; the page calls _initialize once and then the exported functions.
target_link_options(talvon PRIVATE -mexec-model=reactor -Wl,-z,stack-size=4194304
  -Wl,--initial-memory=33554432 -Wl,--max-memory=1073741824)
# A release module carries no debug or name sections: they are a third of its size and players
# never see them.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  target_link_options(talvon PRIVATE -Wl,--strip-all)
endif()

# The published folder (build/web/site): only what a static host serves, each compressible file
# with .br and .gz beside it, the scenes also as one bundle, the icons drawn by the art code, the
# web manifest and the versioned service worker. Made by node (its zlib has brotli and gzip, and
# it runs the module to draw the icons).
find_program(TALVON_NODE NAMES node nodejs REQUIRED)
file(GLOB_RECURSE WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
file(GLOB_RECURSE WEB_SCENE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/scenes/*)
set(TALVON_SITE ${CMAKE_BINARY_DIR}/site)
add_custom_command(
  OUTPUT ${TALVON_SITE}/build.json
  COMMAND ${TALVON_NODE} ${CMAKE_SOURCE_DIR}/cmake/web_publish.mjs --src ${CMAKE_SOURCE_DIR}
          --wasm $<TARGET_FILE:talvon> --out ${TALVON_SITE}
  DEPENDS talvon ${WEB_PAGE_FILES} ${WEB_SCENE_FILES} ${CMAKE_SOURCE_DIR}/cmake/web_publish.mjs
  COMMENT "Publishing the page, the module and the scenes into ${TALVON_SITE}")
add_custom_target(web_site ALL DEPENDS ${TALVON_SITE}/build.json)
