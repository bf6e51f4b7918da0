# The game's version: the number is the project's (project() in CMakeLists.txt); the commit is
# stamped at build time into one generated source file, rewritten only when the commit changes,
# so a new commit recompiles that file and relinks, nothing more.
# Defines the library tv_version (src/engine/version.h) that tv_engine links.
set(TALVON_VERSION ${PROJECT_VERSION})
set(TALVON_VERSION_SOURCE ${CMAKE_BINARY_DIR}/generated/version_stamp.cpp)
add_custom_target(tv_version_stamp
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR} -DOUT=${TALVON_VERSION_SOURCE}
          -DVERSION=${TALVON_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/version_stamp.cmake
  BYPRODUCTS ${TALVON_VERSION_SOURCE}
  COMMENT "Stamping the version and the commit"
  VERBATIM)
add_library(tv_version STATIC ${TALVON_VERSION_SOURCE})
target_include_directories(tv_version PUBLIC ${CMAKE_SOURCE_DIR}/src)
add_dependencies(tv_version tv_version_stamp)
