# The layers of the code, bottom up: the engine (src/engine), the game (its behaviours and rules:
# src/game, src/player, src/enemies, src/terrain, src/screens, src/ads, src/effects), then the
# platforms and the program. Each layer is compiled seeing only the layers below it: the engine
# sees nothing but src/engine, the game nothing of src/platform, src/art, src/sound or SDL. An
# include that reaches up does not compile. The ctest entry "layering" checks that it stays so.

set(TALVON_LAYERS ${CMAKE_BINARY_DIR}/layers)
set(TALVON_ENGINE_LAYER ${TALVON_LAYERS}/engine)
set(TALVON_GAME_LAYER ${TALVON_LAYERS}/game)
set(TALVON_GAME_DIRS engine game player enemies terrain screens ads effects)
file(MAKE_DIRECTORY ${TALVON_ENGINE_LAYER} ${TALVON_GAME_LAYER})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/engine ${TALVON_ENGINE_LAYER}/engine SYMBOLIC)
foreach(dir ${TALVON_GAME_DIRS})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${dir} ${TALVON_GAME_LAYER}/${dir} SYMBOLIC)
endforeach()

# SDL's headers sit in /usr/include, which every compile reaches: the core's include path starts
# with a folder of stand-ins that stop the build instead.
set(TALVON_NO_SDL ${TALVON_LAYERS}/no-sdl)
file(GLOB TALVON_SDL_HEADERS /usr/include/SDL2/*.h)
foreach(header SDL.h ${TALVON_SDL_HEADERS})
  get_filename_component(name ${header} NAME)
  file(CONFIGURE OUTPUT ${TALVON_NO_SDL}/SDL2/${name}
    CONTENT "#error \"SDL is reached only from src/platform/sdl: the engine and the game are platform-free\"\n")
endforeach()

# Every engine header compiles on its own with nothing above the engine in reach.
function(talvon_engine_header_check)
  file(GLOB headers RELATIVE ${CMAKE_SOURCE_DIR}/src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/engine/*.h)
  set(units)
  foreach(header ${headers})
    string(MAKE_C_IDENTIFIER ${header} id)
    set(unit ${TALVON_LAYERS}/check/${id}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n")
    list(APPEND units ${unit})
  endforeach()
  add_library(tv_engine_headers OBJECT ${units})
  target_include_directories(tv_engine_headers PRIVATE ${TALVON_NO_SDL} ${TALVON_ENGINE_LAYER})
  target_link_libraries(tv_engine_headers PRIVATE nlohmann_json::nlohmann_json)
  target_compile_options(tv_engine_headers PRIVATE ${TALVON_CORE_FLAGS})
endfunction()
