# Writes the man page NAME.gz in the current folder from `BIN --help-man`: the manual --help
# prints, as roff. Run as cmake -DBIN=<talvon> -DNAME=talvon.6 -P man_page.cmake.
execute_process(COMMAND ${BIN} --help-man OUTPUT_FILE ${NAME} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BIN} --help-man failed (${status})")
endif()
file(ARCHIVE_CREATE OUTPUT ${NAME}.gz PATHS ${NAME} FORMAT raw COMPRESSION GZip)
