// Stored settings: integer and float values by key, current in memory at once and written to a
// storage backend in batches (never once per frame).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/fields.h"
#include "engine/result.h"

namespace tv {

using SettingValue = std::variant<int, float>;
using SettingMap = std::map<std::string, SettingValue, std::less<>>;

// Where settings live between runs.
class SettingsStorage {
public:
    virtual ~SettingsStorage() = default;
    // The stored values; a missing store is an empty map. A damaged store is reported through
    // `warn` and yields the best values that can be recovered (a backup, or nothing).
    virtual SettingMap load(const std::function<void(std::string_view)>& warn) = 0;
    virtual Result<void> save(const SettingMap& values) = 0;
};

// Keeps settings in a JSON file. Writes go to a temporary file that is flushed to disk and then
// renamed over the old one, and the previous good file is kept as "<file>.bak"; a damaged file is
// moved aside to "<file>.bad" and the backup (or nothing) is used.
class FileSettingsStorage final : public SettingsStorage {
public:
    explicit FileSettingsStorage(std::string path) : path_(std::move(path)) {}
    SettingMap load(const std::function<void(std::string_view)>& warn) override;
    Result<void> save(const SettingMap& values) override;
    const std::string& path() const { return path_; }

    // Parses the file format; errors name what is wrong. Keys the game does not use are left
    // out (and listed in `dropped` when given): the file holds only known keys and numbers.
    static Result<SettingMap> parse(std::string_view text,
                                    std::vector<std::string>* dropped = nullptr);
    // The file text of the known keys among `values`.
    static std::string format(const SettingMap& values);
    // The keys the game stores: "HighS", "stage", "gameSpeed", the desktop window's and the
    // player's options.
    static bool isKnownKey(std::string_view key);

private:
    std::string path_;
};

// Keeps settings in memory only (tests).
class MemorySettingsStorage final : public SettingsStorage {
public:
    SettingMap stored;
    int saves = 0;
    SettingMap load(const std::function<void(std::string_view)>&) override { return stored; }
    Result<void> save(const SettingMap& values) override {
        stored = values;
        ++saves;
        return {};
    }
};

class Settings {
public:
    bool hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    // A key that holds the other type reads as the default, as if absent.
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0) const;
    void setInt(std::string_view key, int v);
    void setFloat(std::string_view key, float v);
    void deleteKey(std::string_view key);

    const SettingMap& values() const { return values_; }
    // Takes the values read from storage. A number outside its key's range (an edited or
    // damaged store) is dropped, as if absent, with one line to `warn`.
    void replaceAll(SettingMap v, const std::function<void(std::string_view)>& warn = {});
    // What a stored key may hold, or null for any 32-bit or float value: the game speed runs the
    // clock, so a stored one stays within what the clock's counters can take.
    static const NumberRange* storedRange(std::string_view key);
    static bool inRange(std::string_view key, const SettingValue& v);
    bool dirty() const { return dirty_; }
    void markClean() { dirty_ = false; }

private:
    SettingMap values_;
    bool dirty_ = false;
};

}  // namespace tv
