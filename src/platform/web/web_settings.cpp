/*
 * Turns the page's stored items into a setting map and back. Loading parses the outer JSON object,
 * then each item's text as JSON of its own, so a damaged item costs only itself. Saving builds the
 * same two layers and hands the text to the page. A save leaves stored_ as it was, so a later load
 * on the same object still reads the text given at construction.
 */
#include "platform/web/web_settings.h"

#include <nlohmann/json.hpp>

#include "platform/web/js.h"

namespace tv::web {

SettingMap LocalStorageSettings::parseItems(std::string_view stored,
                                            const std::function<void(std::string_view)>& warn) {
    SettingMap out;
    if (stored.empty()) return out;
    const nlohmann::json items =
        nlohmann::json::parse(stored.begin(), stored.end(), nullptr, false);
    if (items.is_discarded() || !items.is_object()) {
        if (warn)
            warn(
                "stored settings: the page's localStorage items are not a JSON object; starting "
                "from defaults");
        return out;
    }
    for (auto it = items.begin(); it != items.end(); ++it) {
        const std::string& key = it.key();
        const std::string text = it->is_string() ? it->get<std::string>() : std::string();
        // Bad text gives a discarded value instead of an exception; an item that was not a string
        // became empty text above and is reported as damaged too.
        const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        // the page's own switches (mute, vibration) are kept beside the game's keys
        if ((key == "mute" || key == "vibration") && value.is_number_integer()) {
            // Any non-zero integer counts as on: the text "5" loads as 1.
            out.insert_or_assign(key, value.get<std::int64_t>() != 0 ? 1 : 0);
            continue;
        }
        // A one-key object lets the file parser judge each item alone, so a failure drops this key
        // and the loop goes on.
        nlohmann::json one = nlohmann::json::object();
        if (!value.is_discarded()) one[key] = value;
        // the file backend's checks: numbers only, ints within 32 bits, floats finite
        Result<SettingMap> r =
            value.is_discarded() ? Result<SettingMap>(Error{"key \"" + key + "\" is not a number"})
                                 : FileSettingsStorage::parse(one.dump());
        if (!r) {
            if (warn)
                warn("localStorage item \"" + key + "\" is damaged (" + r.error() +
                     "); it is left out");
            continue;
        }
        for (auto& [k, v] : r.value()) out.insert_or_assign(k, v);
    }
    return out;
}

std::string LocalStorageSettings::items(const SettingMap& values) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values) {
        nlohmann::json one;
        if (const int* i = std::get_if<int>(&v)) one = *i;
        else one = static_cast<double>(std::get<float>(v));
        // The number is stored as text, the form parseItems expects: mute = 1 becomes
        // {"mute":"1"}.
        j[k] = one.dump();
    }
    return j.dump();
}

SettingMap LocalStorageSettings::load(const std::function<void(std::string_view)>& warn) {
    return parseItems(stored_, warn);
}

Result<void> LocalStorageSettings::save(const SettingMap& values) {
    const std::string text = items(values);
    tvjs_saveSettings(text.data(), text.size());
    return {};
}

}  // namespace tv::web
