# CMake 3.25 ships no platform file for WASI; the web build needs only static libraries and one
# .wasm program.
set(CMAKE_EXECUTABLE_SUFFIX ".wasm")
set(CMAKE_STATIC_LIBRARY_PREFIX "lib")
set(CMAKE_STATIC_LIBRARY_SUFFIX ".a")
