#include "platform/sdl/disk_cache.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace tv::sdl {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'C', 'A', 'C', 'H', 'E', '2'};
constexpr std::uint64_t kMaxContents = 1ull << 30;  // far above the largest picture or song
// Deflate makes at most one byte of 1032, so an entry whose size the file cannot hold is refused
// before anything is allocated for it (a forged header of a few bytes asking for a gigabyte).
constexpr std::uint64_t kMaxDeflateRatio = 1032;

struct Header {
    char magic[8];
    std::uint64_t key;
    std::uint32_t a, b;
    std::uint64_t bytes;   // of the contents
    std::uint64_t stored;  // in the file: zlib's deflate of them, or them as they are (== bytes)
    std::uint64_t sum;     // of the key, the shape, the sizes and what is stored
};
static_assert(sizeof(Header) == 48);

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full,
                        kP3 = 0x165667B19E3779F9ull;

std::uint64_t rotl(std::uint64_t v, int r) { return v << r | v >> (64 - r); }
std::uint64_t mixIn(std::uint64_t acc, std::uint64_t w) { return rotl(acc + w * kP2, 31) * kP1; }
std::uint64_t avalanche(std::uint64_t h) {
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

std::uint64_t sumOf(const Header& h, const void* stored) {
    const std::uint64_t seed = avalanche(h.key ^ (std::uint64_t(h.a) << 32 | h.b) ^
                                         rotl(h.bytes, 17) ^ rotl(h.stored, 41));
    return hashBytes(stored, static_cast<std::size_t>(h.stored), seed);
}

bool readAll(int fd, void* dst, std::size_t n) {
    auto* p = static_cast<char*>(dst);
    while (n > 0) {
        const ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const void* src, std::size_t n) {
    const auto* p = static_cast<const char*>(src);
    while (n > 0) {
        const ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

// Closes on every path.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens an entry and reads its header; -1 when there is no entry of this key with a size that fits.
int openEntry(const std::string& path, std::uint64_t key, Header& h) {
    if (path.empty()) return -1;
    // without blocking: a named pipe put where an entry was is refused below, not waited on
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size < static_cast<off_t>(sizeof(Header)) || !readAll(fd, &h, sizeof h) ||
        std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key ||
        h.bytes > kMaxContents || h.stored > h.bytes ||
        h.bytes / kMaxDeflateRatio > h.stored + 64 ||
        h.stored != static_cast<std::uint64_t>(st.st_size) - sizeof(Header)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool plainName(std::string_view s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

struct Found {
    std::uintptr_t address;
    std::uint64_t version = 0;
};

std::uint64_t versionOfFile(const char* path) {
    struct stat st {};
    if (!path || ::stat(path, &st) != 0) return 0;
    const std::uint64_t parts[3] = {static_cast<std::uint64_t>(st.st_size),
                                    static_cast<std::uint64_t>(st.st_mtim.tv_sec),
                                    static_cast<std::uint64_t>(st.st_mtim.tv_nsec)};
    return hashBytes(parts, sizeof parts, 0x66696C65ull);
}

int findVersion(dl_phdr_info* info, std::size_t, void* data) {
    auto* f = static_cast<Found*>(data);
    bool holds = false;
    for (int i = 0; i < info->dlpi_phnum && !holds; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        holds = ph.p_type == PT_LOAD && f->address >= start && f->address < start + ph.p_memsz;
    }
    if (!holds) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
        const char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) n;
            std::memcpy(&n, p, sizeof n);
            const char* name = p + sizeof n;
            const char* desc = name + ((n.n_namesz + 3) & ~3u);
            if (desc + n.n_descsz > end) break;
            if (n.n_type == NT_GNU_BUILD_ID && n.n_namesz == 4 &&
                std::memcmp(name, "GNU", 4) == 0 && n.n_descsz > 0) {
                f->version = hashBytes(desc, n.n_descsz, 0x6275696C64ull);
                return 1;
            }
            p = desc + ((n.n_descsz + 3) & ~3u);
        }
    }
    // no build id: the file's size and time stand in for it
    const char* file = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : "/proc/self/exe";
    f->version = versionOfFile(file);
    return 1;
}

bool isVersionName(const std::string& s) {
    return s.size() == 16 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Keeps the `keep` most recently used version folders (by their time, which each run sets) and
// removes the others; nothing else in the folder is touched.
void removeOldVersions(const std::string& folder, int keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> versions;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!isVersionName(it->path().filename().string()) || !it->is_directory(e)) continue;
        const auto t = fs::last_write_time(it->path(), e);
        if (!e) versions.emplace_back(t, it->path());
    }
    if (versions.size() <= static_cast<std::size_t>(keep)) return;
    std::sort(versions.begin(), versions.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = static_cast<std::size_t>(keep); i < versions.size(); ++i)
        fs::remove_all(versions[i].second, ec);
}

// What a writer killed half-way left behind; young ones may still be being written.
void removeOldTemporaries(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find(".bin.tmp-") == std::string::npos) continue;
        std::error_code e;
        const auto t = fs::last_write_time(it->path(), e);
        if (!e && now - t > std::chrono::minutes(10)) fs::remove(it->path(), e);
    }
}

}  // namespace

std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t l0 = seed + kP1 + kP2, l1 = seed + kP2, l2 = seed, l3 = seed - kP1;
    std::size_t n = size;
    auto word = [](const unsigned char* q) {
        std::uint64_t w;
        std::memcpy(&w, q, sizeof w);
        return w;
    };
    for (; n >= 32; n -= 32, p += 32) {
        l0 = mixIn(l0, word(p));
        l1 = mixIn(l1, word(p + 8));
        l2 = mixIn(l2, word(p + 16));
        l3 = mixIn(l3, word(p + 24));
    }
    std::uint64_t h =
        rotl(l0, 1) + rotl(l1, 7) + rotl(l2, 12) + rotl(l3, 18) + static_cast<std::uint64_t>(size);
    for (; n >= 8; n -= 8, p += 8) h = rotl(h ^ mixIn(0, word(p)), 27) * kP1 + kP3;
    for (; n > 0; --n, ++p) h = rotl(h ^ (*p * kP3), 11) * kP1;
    return avalanche(h);
}

std::uint64_t codeVersionAt(const void* address) {
    Found f{reinterpret_cast<std::uintptr_t>(address)};
    dl_iterate_phdr(findVersion, &f);
    return f.version;
}

std::string defaultCacheFolder() {
    // the base directory rules: a relative XDG_CACHE_HOME is ignored
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && x[0] == '/')
        return std::string(x) + "/talvon-fighter";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.cache/talvon-fighter";
    return {};
}

DiskCache::DiskCache(std::string folder, std::uint64_t version)
    : folder_(std::move(folder)), version_(version) {
    if (version_ == 0) folder_.clear();
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    if (!folder_.empty()) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(version_));
        versionFolder_ = folder_ + "/" + hex;
    }
}

// The folder's time says when its version was last used (entries are written once, so their own
// times do not); set once per run.
void DiskCache::markUsed() const {
    if (!enabled() || used_.exchange(true)) return;
    ::utimensat(AT_FDCWD, versionFolder_.c_str(), nullptr, 0);
}

std::uint64_t DiskCache::keyOf(std::string_view kind, std::string_view id) const {
    std::string s;
    s.reserve(kind.size() + id.size() + 1);
    s.append(kind).push_back('\0');
    s.append(id);
    return avalanche(hashBytes(s.data(), s.size(), version_) ^ version_);
}

std::string DiskCache::pathOf(std::string_view kind, std::string_view id) const {
    if (!enabled() || !plainName(kind) || !plainName(id)) return {};
    std::string p = versionFolder_;
    p.append("/").append(kind).append("-").append(id).append(".bin");
    return p;
}

bool DiskCache::has(std::string_view kind, std::string_view id) const {
    markUsed();
    Header h;
    const Fd f{openEntry(pathOf(kind, id), keyOf(kind, id), h)};
    return f.fd >= 0;
}

bool DiskCache::load(std::string_view kind, std::string_view id, const Sink& sink) const {
    markUsed();
    Header h;
    const Fd f{openEntry(pathOf(kind, id), keyOf(kind, id), h)};
    if (f.fd < 0) return false;
    void* dst = sink(Shape{h.a, h.b}, static_cast<std::size_t>(h.bytes));
    if (!dst) return false;
    if (h.stored == h.bytes)
        return readAll(f.fd, dst, static_cast<std::size_t>(h.bytes)) && sumOf(h, dst) == h.sum;
    std::vector<Bytef> packed(static_cast<std::size_t>(h.stored));
    if (!readAll(f.fd, packed.data(), packed.size()) || sumOf(h, packed.data()) != h.sum)
        return false;
    uLongf got = static_cast<uLongf>(h.bytes);
    return uncompress(static_cast<Bytef*>(dst), &got, packed.data(),
                      static_cast<uLong>(packed.size())) == Z_OK &&
           got == h.bytes;
}

bool DiskCache::store(std::string_view kind, std::string_view id, Shape shape,
                      std::span<const std::byte> contents) {
    const std::string path = pathOf(kind, id);
    if (path.empty() || unwritable_.load() || contents.size() > kMaxContents) return false;
    if (!folderMade_.load()) {
        const std::lock_guard lk(folderMutex_);
        if (unwritable_.load()) return false;
        if (!folderMade_.load()) {
            std::error_code ec;
            const bool made = std::filesystem::create_directories(versionFolder_, ec);
            if (ec && !std::filesystem::is_directory(versionFolder_, ec)) {
                unwritable_ = true;
                return false;
            }
            if (made) removeOldVersions(folder_, kVersionsKept);  // a new version: make room for it
            removeOldTemporaries(versionFolder_);
            folderMade_ = true;
        }
    }
    // Pictures and clips are kept deflated, at the fastest level: the art's flat colours and the
    // silence in the tunes take a fraction of the room, and reading them back stays quick.
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(contents.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    const bool deflated =
        compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(contents.data()),
                  static_cast<uLong>(contents.size()), Z_BEST_SPEED) == Z_OK &&
        packedSize < contents.size();
    const void* body = deflated ? static_cast<const void*>(packed.data()) : contents.data();
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = keyOf(kind, id);
    h.a = shape.a;
    h.b = shape.b;
    h.bytes = contents.size();
    h.stored = deflated ? packedSize : contents.size();
    h.sum = sumOf(h, body);

    // a name no other writer uses, in the same folder so the rename cannot cross file systems
    const std::string temp =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(tempCount_++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        unwritable_ = true;
        return false;
    }
    bool ok = writeAll(fd, &h, sizeof h) && writeAll(fd, body, static_cast<std::size_t>(h.stored));
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        unwritable_ = true;  // a full disk or a folder taken away: no more tries this run
    }
    return ok;
}

}  // namespace tv::sdl
