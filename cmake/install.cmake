# Install rules: `cmake --install BUILD --prefix P` puts the program in P/bin and its data in
# P/share/talvon-fighter, which the program finds relative to itself (src/app/data_dir.h), so the
# installed copy needs neither the source nor the build tree and may be moved as a whole.
include(GNUInstallDirs)
set(TALVON_DATA_NAME talvon-fighter)
set(TALVON_DATA_DEST ${CMAKE_INSTALL_DATADIR}/${TALVON_DATA_NAME})
set(TALVON_DOC_DEST ${CMAKE_INSTALL_DATAROOTDIR}/doc/${TALVON_DATA_NAME})
file(RELATIVE_PATH TALVON_DATA_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${TALVON_DATA_DEST})
target_compile_definitions(talvon PRIVATE TALVON_DATA_FROM_BIN="${TALVON_DATA_FROM_BIN}")

install(TARGETS talvon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/scenes DESTINATION ${TALVON_DATA_DEST})
# how to play, the scene format and the simulator, with the pictures they show
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/playing.md
              ${CMAKE_SOURCE_DIR}/docs/scene-format.md ${CMAKE_SOURCE_DIR}/docs/simulator.md
        DESTINATION ${TALVON_DOC_DEST})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/images DESTINATION ${TALVON_DOC_DEST})

# the man page, made from the same text as --help by the program itself
set(TALVON_MAN_DIR ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${TALVON_MAN_DIR})
add_custom_command(OUTPUT ${TALVON_MAN_DIR}/talvon.6.gz
  COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:talvon> -DNAME=talvon.6
          -P ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
  WORKING_DIRECTORY ${TALVON_MAN_DIR}
  DEPENDS talvon ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
  COMMENT "Writing the man page talvon(6)")
add_custom_target(tv_man_page ALL DEPENDS ${TALVON_MAN_DIR}/talvon.6.gz)
install(FILES ${TALVON_MAN_DIR}/talvon.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(TALVON_HOMEPAGE "https://talvon-fighter.example.org/" CACHE STRING
    "Home page named in the metainfo and the Debian package")

# Desktop integration (with the window only): the menu entry, the icon drawn by the game's art
# code at build time, and the AppStream metainfo software centres read.
if(TALVON_HAVE_SDL AND TARGET tv_sdl)
  set(TALVON_APP_ID com.talvon.fighter)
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

# The Debian package: `cpack -G DEB` in a build folder (scripts/package makes the release one).
# It depends on the packages of the shared libraries the program links (dpkg-shlibdeps) and on
# the fonts its text is drawn with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvon-fighter)
set(CPACK_PACKAGE_VERSION ${TALVON_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vertical-scrolling shoot-'em-up")
set(CPACK_PACKAGE_DESCRIPTION
    "Steer a fighter up through five stages while formations of enemies, elite gunships, turrets
and ground hazards come down at you, with a boss at the end of every stage. Plays with the
keyboard, the mouse, a touch screen or a game controller.")
set(TALVON_MAINTAINER "The Talvon Fighter developers <games@talvon-fighter.example.org>" CACHE STRING
    "Maintainer named in the Debian package")
set(CPACK_PACKAGE_CONTACT "${TALVON_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TALVON_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
include(CPack)
