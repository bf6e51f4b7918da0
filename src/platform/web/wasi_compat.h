// What WASI's libc leaves out but the shared code calls: mkdtemp (the simulator's temporary
// settings folder), force-included into that file by the web build only; and, in wasi_compat.cpp,
// the runtime hook that thread_local objects with destructors need.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif
char* mkdtemp(char* pattern);
#ifdef __cplusplus
}
#endif
