# The game's version: the number is the project's (project() in CMakeLists.txt); the commit is
# stamped at build time into one generated source file, rewritten only when the commit changes,
# so a new commit recompiles that file and relinks, nothing more.
# Defines the library tv_version (src/engine/version.h) that tv_engine links.
get_filename_component(TALVON_ROOT_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(PROJECT_NAME STREQUAL "talvon")
  set(TALVON_VERSION ${PROJECT_VERSION})
else()
  # a side project of the tree (the fuzzers): the number of the top-level project
  file(STRINGS ${TALVON_ROOT_DIR}/CMakeLists.txt TALVON_VERSION REGEX "^project\\(talvon VERSION ")
  string(REGEX REPLACE ".*VERSION ([0-9.]+).*" "\\1" TALVON_VERSION "${TALVON_VERSION}")
endif()
set(TALVON_VERSION_SOURCE ${CMAKE_BINARY_DIR}/generated/version_stamp.cpp)
add_custom_target(tv_version_stamp
  COMMAND ${CMAKE_COMMAND} -DSRC=${TALVON_ROOT_DIR} -DOUT=${TALVON_VERSION_SOURCE}
          -DVERSION=${TALVON_VERSION} -P ${TALVON_ROOT_DIR}/cmake/version_stamp.cmake
  BYPRODUCTS ${TALVON_VERSION_SOURCE}
  COMMENT "Stamping the version and the commit"
  VERBATIM)
add_library(tv_version STATIC ${TALVON_VERSION_SOURCE})
target_include_directories(tv_version PRIVATE ${TALVON_ROOT_DIR}/src)
add_dependencies(tv_version tv_version_stamp)
