/*
 * Holds the game's settings as int or float values by key, and stores them as a JSON object in a
 * file. The setters raise dirty_ when a value really changes, while replaceAll() takes over a
 * whole map and drops what is out of range. load() reads the main file and falls back to the
 * backup when that file is damaged or missing. save() writes a temporary file, keeps the old good
 * file as the backup and then renames the new one into place, so an interruption leaves a usable
 * file behind.
 */
#include "engine/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/best_runs.h"
#include "engine/options.h"

namespace tv {

// The stored type must match, as nothing is converted: a key written in the file as 12.0 is held
// as a float, so getInt() gives def for it. getFloat() treats an int the same way.
int Settings::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return def;
}

float Settings::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

// Setting the value already held leaves dirty_ alone. A float under the same key counts as
// different, even 5.0 against 5, and is replaced by the int.
void Settings::setInt(std::string_view key, int v) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const int* old = std::get_if<int>(&it->second); old && *old == v) return;
        it->second = v;
    } else {
        values_.emplace(std::string(key), v);
    }
    dirty_ = true;
}

void Settings::setFloat(std::string_view key, float v) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const float* old = std::get_if<float>(&it->second); old && *old == v) return;
        it->second = v;
    } else {
        values_.emplace(std::string(key), v);
    }
    dirty_ = true;
}

// The ranges are static, so the returned pointers stay valid. Null means the key has no limits
// here.
const NumberRange* Settings::storedRange(std::string_view key) {
    static constexpr NumberRange kGameSpeed{0, 100}, kBest{0, 2147483647}, kWindow{0, 100000},
        kSwitch{0, 1};
    if (key == "gameSpeed") return &kGameSpeed;
    if (key == "HighS") return &kBest;
    if (key == "window.width" || key == "window.height") return &kWindow;
    if (key == "window.fullscreen") return &kSwitch;
    return nullptr;
}

bool Settings::inRange(std::string_view key, const SettingValue& v) {
    const NumberRange* r = storedRange(key);
    // Tested before the range lookup, because a key without a range would otherwise let NaN or
    // infinity through.
    if (const float* f = std::get_if<float>(&v); f && !std::isfinite(*f)) return false;
    if (!r) return true;
    // Compared as double, which holds any int or float exactly; as a float, 2147483647 would round
    // up to 2147483648.
    return r->holds(std::visit([](auto x) { return static_cast<double>(x); }, v));
}

// A dropped key is simply absent afterwards, so the getters return their defaults for it: a
// gameSpeed of 250 falls outside 0 to 100 and goes. dirty_ is not touched.
void Settings::replaceAll(SettingMap v, const std::function<void(std::string_view)>& warn) {
    std::string dropped;
    for (auto it = v.begin(); it != v.end();) {
        if (inRange(it->first, it->second)) {
            ++it;
            continue;
        }
        const NumberRange* r = storedRange(it->first);
        dropped += (dropped.empty() ? "" : ", ") + ("\"" + it->first + "\"") +
                   (r ? " (" + rangeText(*r) + ")" : "");
        it = v.erase(it);
    }
    if (!dropped.empty() && warn) warn("stored settings: out of range and ignored: " + dropped);
    values_ = std::move(v);
}

void Settings::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

namespace {

// Returns true for a folder or pipe as well, with empty text, so that load() treats it as damage;
// a caller that passes no notAFile sees parse() reject the empty text. On false, missing tells an
// absent file from one that cannot be opened.
bool readFile(const std::string& path, std::string& out, bool& missing,
              std::string* notAFile = nullptr) {
    missing = false;
    // a folder or a named pipe in its place is damage, said as such (a pipe would block the read)
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (notAFile)
            *notAFile = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        out.clear();
        return true;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        missing = errno == ENOENT;
        return false;
    }
    out.clear();
    char buf[4096];
    size_t n;
    // settings files are tiny; refuse anything absurd instead of reading it all
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        out.append(buf, n);
        // The limit is 1 MiB, or 256 full blocks; block 257 passes it and ends the reading. An
        // object cut off there no longer parses.
        if (out.size() > (1u << 20)) break;
    }
    std::fclose(f);
    return true;
}

bool writeAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
        // write() may take only part: if 300 of 500 bytes go out, the next pass offers the
        // remaining 200.
        ssize_t w = ::write(fd, data.data() + off, data.size() - off);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        off += static_cast<size_t>(w);
    }
    return true;
}

// Gives "a" for "a/b", "." for "b" and "/" for "/b"; save() opens the result to sync the
// directory.
std::string dirOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

// Both parse() and format() filter by this list, so a new setting must be added here or it is
// neither saved nor loaded.
bool FileSettingsStorage::isKnownKey(std::string_view key) {
    if (Options::isOptionKey(key) || BestRuns::isKey(key)) return true;
    for (std::string_view k :
         {"HighS", "stage", "gameSpeed", "window.width", "window.height", "window.fullscreen"})
        if (key == k) return true;
    return false;
}

Result<SettingMap> FileSettingsStorage::parse(std::string_view text,
                                              std::vector<std::string>* dropped) {
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return Error{"not valid JSON"};
    if (!j.is_object()) return Error{"the top level is not an object"};
    SettingMap out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const nlohmann::json& v = it.value();
        // Checked before the type, so an unknown key is skipped whatever it holds, whereas a bad
        // value under a known key fails the whole file.
        if (!isKnownKey(it.key())) {
            if (dropped) dropped->push_back(it.key());
            continue;
        }
        if (v.is_number_integer()) {
            // Unsigned values are compared as such: 18446744073709551615 read as a signed number
            // would turn into -1 and pass.
            if (v.is_number_unsigned()
                    ? v.get<std::uint64_t>() > 2147483647u
                    : (v.get<std::int64_t>() > 2147483647 || v.get<std::int64_t>() < -2147483648LL))
                return Error{"key \"" + it.key() + "\" is out of the integer range"};
            out.emplace(it.key(), static_cast<int>(v.get<std::int64_t>()));
        } else if (v.is_number_float()) {
            const double d = v.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)  // a float could not hold it
                return Error{"key \"" + it.key() + "\" is out of range"};
            out.emplace(it.key(), static_cast<float>(d));
        } else {
            return Error{"key \"" + it.key() + "\" is not a number"};
        }
    }
    return out;
}

std::string FileSettingsStorage::format(const SettingMap& values) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values) {
        if (!isKnownKey(k)) continue;
        // Numbers keep their type across a save: a float 1 is written as 1.0 and comes back as a
        // float, which getFloat() relies on.
        if (const int* i = std::get_if<int>(&v)) j[k] = *i;
        else if (std::isfinite(std::get<float>(v))) j[k] = static_cast<double>(std::get<float>(v));
        // (an infinite value would be written as null and spoil the whole file)
    }
    return j.dump(2) + "\n";
}

SettingMap FileSettingsStorage::load(const std::function<void(std::string_view)>& warn) {
    std::string text;
    bool missing = false;
    const std::string backup = path_ + ".bak";
    std::string notAFile;
    if (readFile(path_, text, missing, &notAFile)) {
        std::vector<std::string> dropped;
        Result<SettingMap> r =
            notAFile.empty() ? parse(text, &dropped) : Result<SettingMap>(Error{notAFile});
        if (r) {
            if (!dropped.empty() && warn) {
                std::string names;
                for (const std::string& k : dropped)
                    names += (names.empty() ? "\"" : ", \"") + k + "\"";
                if (names.size() > 200) names = names.substr(0, 197) + "...";  // one readable line
                warn(oneLine("settings file " + path_ + ": ignored unknown keys " + names));
            }
            return r.value();
        }
        const std::string bad = path_ + ".bad";
        // Moved aside, the damaged file can still be looked at. If nothing is saved before the
        // next load, that load finds no main file and reads the backup again.
        std::rename(path_.c_str(), bad.c_str());
        std::string from = "defaults";
        SettingMap fallback;
        std::string btext;
        bool bmissing = false;
        if (readFile(backup, btext, bmissing)) {
            if (Result<SettingMap> b = parse(btext)) {
                fallback = b.value();
                from = "the backup " + backup;
            }
        }
        if (warn)
            warn("settings file " + path_ + " is damaged (" + r.error() + "); moved it to " + bad +
                 " and started from " + from);
        return fallback;
    }
    if (missing) {
        // an interrupted first save can leave only the backup
        if (readFile(backup, text, missing))
            if (Result<SettingMap> b = parse(text)) return b.value();
        return {};
    }
    // The file exists but could not be opened, for instance for lack of permission. It stays where
    // it is, and the backup is not tried.
    if (warn) warn("cannot read settings file " + path_ + ": " + std::strerror(errno));
    return {};
}

Result<void> FileSettingsStorage::save(const SettingMap& values) {
    const std::string tmp = path_ + ".tmp";
    const std::string data = format(values);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Error{"cannot write " + tmp + ": " + std::strerror(errno)};
    // The data must reach the disk before the rename below, or a power cut could leave the real
    // name on an incomplete file.
    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(tmp.c_str());
        return Error{"cannot write " + tmp + ": " + std::strerror(errno)};
    }
    // Keep the current good file as the backup: a hard link, so the main file never goes missing.
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        std::string text;
        bool missing = false;
        // Only a file that still parses becomes the backup, so a damaged one cannot push out a
        // good copy.
        if (readFile(path_, text, missing) && parse(text)) {
            // link() fails if its target exists, so a leftover from an interrupted save is removed
            // first. The rename then swaps the backup in one step; if this fails, the save still
            // goes on.
            const std::string bakTmp = path_ + ".bak.tmp";
            ::unlink(bakTmp.c_str());
            if (::link(path_.c_str(), bakTmp.c_str()) == 0)
                std::rename(bakTmp.c_str(), (path_ + ".bak").c_str());
        }
    }
    if (std::rename(tmp.c_str(), path_.c_str()) != 0)
        return Error{"cannot replace " + path_ + ": " + std::strerror(errno)};
    // Syncing the directory makes the rename itself last through a power cut. A failure here is
    // not reported, as the new file is already in place.
    int dfd = ::open(dirOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

}  // namespace tv
