# The browser test: the web build in Debian's chromium through playwright-core, and the same
# replay played in the page and natively. Skipped (77) when chromium, node, playwright-core or
# the wasm toolchain is missing; see tests/web/run_browser_test.sh.
add_executable(tv_web_replay ${CMAKE_SOURCE_DIR}/tests/web/native/replay_check.cpp)
target_link_libraries(tv_web_replay PRIVATE tv_headless)
add_test(NAME web_browser_test
         COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run_browser_test.sh $<TARGET_FILE:tv_web_replay>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(web_browser_test PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 900)

# The same game in the browser's module as natively: the committed stage replays played in the
# module under Node (the page's own WASI shim), and every stage scene played by the autopilot in
# the module and replayed natively; every state hash must match.
add_test(NAME wasm_replays COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run_wasm_replays.sh $<TARGET_FILE:talvon>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(wasm_replays PROPERTIES LABELS "web;replay" SKIP_RETURN_CODE 77 TIMEOUT 900)

# The page's GUI line breaking on its own, in node's test runner (no browser needed).
find_program(TALVON_NODE node)
if(TALVON_NODE)
  add_test(NAME web_wrap_lines COMMAND ${TALVON_NODE} --test ${CMAKE_SOURCE_DIR}/tests/web/wrap_test.mjs)
  set_tests_properties(web_wrap_lines PROPERTIES LABELS unit)
endif()
