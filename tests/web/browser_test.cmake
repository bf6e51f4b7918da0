# The browser test: the web build in Debian's chromium through playwright-core, and the same
# replay played in the page and natively. Skipped (77) when chromium, node, playwright-core or
# the wasm toolchain is missing; see tests/web/run_browser_test.sh.
add_executable(tv_web_replay ${CMAKE_SOURCE_DIR}/tests/web/native/replay_check.cpp)
target_link_libraries(tv_web_replay PRIVATE tv_headless)
add_test(NAME web_browser_test
         COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run_browser_test.sh $<TARGET_FILE:tv_web_replay>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(web_browser_test PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 900)
