# Lays out the served folder of the web build: the page from web/, the scenes from assets/scenes
# under assets/scenes/, and assets/manifest.json listing them for the page's file system.
# Run as: cmake -DSRC=<source dir> -DOUT=<build dir> -P web_bundle.cmake
file(GLOB_RECURSE page RELATIVE ${SRC}/web ${SRC}/web/*)
foreach(f ${page})
  configure_file(${SRC}/web/${f} ${OUT}/${f} COPYONLY)
endforeach()
file(REMOVE_RECURSE ${OUT}/assets/scenes)
file(GLOB_RECURSE scenes RELATIVE ${SRC}/assets ${SRC}/assets/scenes/*)
list(SORT scenes)
set(list "")
foreach(f ${scenes})
  configure_file(${SRC}/assets/${f} ${OUT}/assets/${f} COPYONLY)
  if(list)
    string(APPEND list ",\n")
  endif()
  string(APPEND list "  \"${f}\"")
endforeach()
file(WRITE ${OUT}/assets/manifest.json "{ \"files\": [\n${list}\n] }\n")
