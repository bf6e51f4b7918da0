// The functions the page provides to the module (import module "talvon"), and the module's side
// of passing text across: pointers and lengths into the module's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#define TV_JS_IMPORT(name) __attribute__((import_module("talvon"), import_name(#name)))

extern "C" {
// A debug log line.
TV_JS_IMPORT(log) void tvjs_log(const char* text, std::size_t len);
// Opens a store link in a new tab.
TV_JS_IMPORT(openUrl) void tvjs_openUrl(const char* url, std::size_t len);
// Writes the stored settings (JSON object text) to localStorage, one item per key.
TV_JS_IMPORT(saveSettings) void tvjs_saveSettings(const char* json, std::size_t len);
}

namespace tv::web {

inline void jsLog(std::string_view s) { tvjs_log(s.data(), s.size()); }

}  // namespace tv::web
