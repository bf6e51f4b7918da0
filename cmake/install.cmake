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
