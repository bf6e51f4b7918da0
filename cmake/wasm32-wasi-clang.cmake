# Cross-compiles for the browser: Debian's clang for wasm32-wasi, with wasi-libc and libc++ from
# Debian's wasm32 packages (clang, lld, wasi-libc, libc++-14-dev-wasm32, libc++abi-14-dev-wasm32,
# libclang-rt-14-dev-wasm32). No Emscripten: the page supplies the few WASI calls the core makes.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_VERSION 1)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# cmake/Platform/WASI.cmake
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")

set(TALVON_WASM_TRIPLE wasm32-wasi)
find_program(TALVON_WASM_CLANGXX NAMES clang++-14 clang++ REQUIRED)
find_program(TALVON_WASM_CLANG NAMES clang-14 clang REQUIRED)
set(CMAKE_CXX_COMPILER ${TALVON_WASM_CLANGXX})
set(CMAKE_C_COMPILER ${TALVON_WASM_CLANG})
set(CMAKE_CXX_COMPILER_TARGET ${TALVON_WASM_TRIPLE})
set(CMAKE_C_COMPILER_TARGET ${TALVON_WASM_TRIPLE})
# Debian puts wasi-libc under /usr/include/wasm32-wasi and /usr/lib/wasm32-wasi, which clang finds
# with the sysroot /usr.
set(CMAKE_SYSROOT /usr)

# Only the target's own headers and libraries: never the host's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
