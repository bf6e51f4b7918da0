// Pictures and sounds made once and kept on disk between runs, so a start-up reads them back
// instead of drawing and synthesising them again.
//
// One file per entry, "<version>/<kind>-<id>.bin" in the cache folder, its contents deflated: each
// code version has a folder of its own, so two builds in use side by side (a debug and a release
// one) do not keep replacing each other's entries, and only the three most recently used versions
// are kept. A file holds the key of what made it (the code version, the kind and the id), the size
// and a checksum of its contents; a file with another key, a wrong size or a wrong checksum counts
// as missing and is made again. Writes go to a temporary file renamed into place, so a reader never
// sees half an entry, and two programs writing one entry at once just leave one of them. Every
// failure (no folder, a folder that cannot be written, a full disk) only means no cache.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace tv::sdl {

class DiskCache {
public:
    // Two numbers that describe the contents: width and height, or sample rate and channels.
    struct Shape {
        std::uint32_t a = 0, b = 0;
    };
    // Where the contents go: a buffer of `bytes` bytes for this shape, or nullptr to refuse them.
    using Sink = std::function<void*(Shape shape, std::size_t bytes)>;

    // An empty folder or a zero version: a cache that holds nothing and writes nothing.
    DiskCache(std::string folder, std::uint64_t version);
    DiskCache(const DiskCache&) = delete;
    DiskCache& operator=(const DiskCache&) = delete;

    static constexpr int kVersionsKept = 3;

    bool enabled() const { return !folder_.empty() && version_ != 0; }
    const std::string& folder() const { return folder_; }
    const std::string& versionFolder() const { return versionFolder_; }

    // Reads an entry into the sink; false when it is missing, stale or damaged (or refused).
    bool load(std::string_view kind, std::string_view id, const Sink& sink) const;
    // Whether an entry of this version and a plausible size is there; its contents are checked
    // only when it is loaded.
    bool has(std::string_view kind, std::string_view id) const;
    // Writes an entry, replacing any; false when it could not be written. Safe to call from two
    // threads at once.
    bool store(std::string_view kind, std::string_view id, Shape shape,
               std::span<const std::byte> contents);

    // The path of an entry's file ("" for an id that cannot name a file).
    std::string pathOf(std::string_view kind, std::string_view id) const;

private:
    std::uint64_t keyOf(std::string_view kind, std::string_view id) const;
    void markUsed() const;

    std::string folder_, versionFolder_;
    std::uint64_t version_;
    std::mutex folderMutex_;
    std::atomic<bool> folderMade_{false};
    std::atomic<bool> unwritable_{false};  // no more tries after a folder that cannot be made
    std::atomic<std::uint32_t> tempCount_{0};
    mutable std::atomic<bool> used_{false};
};

// $XDG_CACHE_HOME/talvon-fighter or ~/.cache/talvon-fighter; "" when neither can be told.
std::string defaultCacheFolder();

// A number that changes whenever the code at `address` changes: a hash of the build id of the
// program or library holding it, or of that file's size and time when it has no build id.
// 0 when neither can be found.
std::uint64_t codeVersionAt(const void* address);

// 64-bit hash of a run of bytes, seeded; fast enough to check megabytes at start-up.
std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t seed);

}  // namespace tv::sdl
