// Stored settings in the browser: one localStorage item per key, under the key's own name, holding
// the value as JSON number text (a float keeps its decimal point, so "gameSpeed" stays a float).
#pragma once

#include <string>

#include "engine/settings.h"

namespace tv::web {

class LocalStorageSettings final : public SettingsStorage {
public:
    // `stored` is what the page read from localStorage: a JSON object of key -> item text.
    explicit LocalStorageSettings(std::string stored) : stored_(std::move(stored)) {}
    SettingMap load(const std::function<void(std::string_view)>& warn) override;
    Result<void> save(const SettingMap& values) override;

    // The text handed to the page on a save: a JSON object of key -> item text.
    static std::string items(const SettingMap& values);
    // Reads the page's items; a damaged item is left out and reported through `warn`.
    static SettingMap parseItems(std::string_view stored,
                                 const std::function<void(std::string_view)>& warn);

private:
    std::string stored_;
};

}  // namespace tv::web
