// Fuzzes the settings file reader: any bytes give settings or an error, never a crash; what it
// reads holds only known keys, and writing it back reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tv::Result<tv::SettingMap> r = tv::FileSettingsStorage::parse(text);
    if (!r) return 0;
    for (const auto& [k, v] : r.value())
        if (!tv::FileSettingsStorage::isKnownKey(k)) __builtin_trap();
    tv::Result<tv::SettingMap> again =
        tv::FileSettingsStorage::parse(tv::FileSettingsStorage::format(r.value()));
    if (!again || again.value() != r.value()) __builtin_trap();
    return 0;
}
