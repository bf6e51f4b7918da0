# Install rules: `cmake --install BUILD --prefix P` puts the program in P/bin and its data in
# P/share/talvon-fighter, which the program finds relative to itself (src/app/data_dir.h), so the
# installed copy needs neither the source nor the build tree and may be moved as a whole.
include(GNUInstallDirs)
set(TALVON_DATA_NAME talvon-fighter)
set(TALVON_DATA_DEST ${CMAKE_INSTALL_DATADIR}/${TALVON_DATA_NAME})
file(RELATIVE_PATH TALVON_DATA_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${TALVON_DATA_DEST})
target_compile_definitions(talvon PRIVATE TALVON_DATA_FROM_BIN="${TALVON_DATA_FROM_BIN}")

install(TARGETS talvon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/scenes DESTINATION ${TALVON_DATA_DEST})

# Desktop integration (with the window only): the menu entry, the icon drawn by the game's art
# code at build time, and the AppStream metainfo software centres read.
if(TALVON_HAVE_SDL AND TARGET tv_sdl)
  set(TALVON_APP_ID com.talvon.fighter)
  set(TALVON_HOMEPAGE "https://talvon-fighter.example.org/" CACHE STRING
      "Home page named in the AppStream metainfo")
  set(TALVON_SCREENSHOT_URL "${TALVON_HOMEPAGE}images/" CACHE STRING
      "Where the pictures of docs/images are published, for the metainfo's screenshots")
  set(TALVON_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX licence of the game, for the metainfo")

  add_executable(tv_make_icons ${CMAKE_SOURCE_DIR}/packaging/make_icons.cpp)
  target_link_libraries(tv_make_icons PRIVATE tv_art SDL2::SDL2 PkgConfig::SDL2X)
  set(TALVON_ICON_FILES "")
  set(TALVON_ICON_ARGS "")
  foreach(size 48 128 256 512)
    set(dir ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
    file(MAKE_DIRECTORY ${dir})
    list(APPEND TALVON_ICON_FILES ${dir}/${TALVON_APP_ID}.png)
    list(APPEND TALVON_ICON_ARGS ${size}=${dir}/${TALVON_APP_ID}.png)
    install(FILES ${dir}/${TALVON_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_command(OUTPUT ${TALVON_ICON_FILES}
    COMMAND tv_make_icons ${TALVON_ICON_ARGS}
    DEPENDS tv_make_icons
    COMMENT "Drawing the application icon")
  add_custom_target(tv_icons ALL DEPENDS ${TALVON_ICON_FILES})

  # the screenshots: pictures of docs/images with their captions
  set(TALVON_SCREENSHOTS "")
  foreach(shot "stage1.png|Stage 1, the river valleys" "briefing.png|The briefing before the first stage"
               "fortress.png|Stage 4, the reactor core" "citadel.png|The storm citadel")
    string(REPLACE "|" ";" shot "${shot}")
    list(GET shot 0 file)
    list(GET shot 1 caption)
    set(type "")
    if(TALVON_SCREENSHOTS STREQUAL "")
      set(type " type=\"default\"")
    endif()
    string(APPEND TALVON_SCREENSHOTS
      "    <screenshot${type}>\n      <caption>${caption}</caption>\n"
      "      <image>${TALVON_SCREENSHOT_URL}${file}</image>\n    </screenshot>\n")
  endforeach()
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${TALVON_APP_ID}.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/${TALVON_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/${TALVON_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TALVON_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
