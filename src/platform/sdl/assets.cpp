#include "platform/sdl/assets.h"

#if TALVON_HAVE_ART
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <thread>
#include <vector>

#include "art/art.h"
#include "platform/sdl/art_times.h"
#include "platform/sdl/disk_cache.h"
#include "sound/sound.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#endif

namespace tv::sdl {

#if TALVON_HAVE_ART

namespace {

constexpr std::string_view kPicture = "sprite", kSound = "sound";
constexpr std::uint32_t kMaxSide = 16384;

// What the game's thread and the background thread share: the cache, the queue, and the ids being
// made right now.
class Store {
public:
    ~Store() { stopWorker(); }

    std::shared_ptr<DiskCache> cache() {
        std::lock_guard lk(m_);
        return cacheLocked();
    }

    // Back to how a run begins, with another folder: nothing queued, the background held back.
    void setFolder(std::string folder) {
        stopWorker();
        std::lock_guard lk(m_);
        folderSet_ = true;
        folder_ = std::move(folder);
        cache_.reset();
        started_ = false;
    }

    std::string folder() {
        std::lock_guard lk(m_);
        return cacheLocked()->folder();
    }

    // Marks `key` as being made by the game, so the background passes it by. The game never waits
    // for the background (a low-priority thread on a busy machine could keep it waiting long); in
    // the rare case that both are on one id, both make it and the second store is the same bytes.
    void claim(const std::string& key) {
        std::lock_guard lk(m_);
        busy_.insert(key);
    }

    void release(const std::string& key) {
        std::lock_guard lk(m_);
        busy_.erase(busy_.find(key));
    }

    void queue(const std::vector<std::string_view>& pictures,
               const std::vector<std::string_view>& sounds) {
        {
            std::lock_guard lk(m_);
            for (std::string_view id : pictures) pictures_.emplace_back(id);
            for (std::string_view id : sounds) sounds_.emplace_back(id);
        }
        wake();
    }

    void start() {
        {
            std::lock_guard lk(m_);
            started_ = true;
        }
        wake();
    }

    void wait() {
        std::unique_lock lk(m_);
        cv_.wait(lk, [&] { return !working_; });
    }

    // A tune being made takes tens of megabytes for a moment: it waits for a frame in which the
    // game made no picture, and the background waits while it is made, so these do not add up.
    void musicStarts() {
        std::unique_lock lk(m_);
        cv_.wait_for(lk, std::chrono::seconds(3), [&] { return !picturesBeingMade_ || stop_; });
        ++music_;
    }
    void setPicturesBeingMade(bool making) {
        {
            std::lock_guard lk(m_);
            if (picturesBeingMade_ == making) return;
            picturesBeingMade_ = making;
        }
        cv_.notify_all();
    }
    void musicEnds() {
        {
            std::lock_guard lk(m_);
            --music_;
        }
        cv_.notify_all();
    }

private:
    std::shared_ptr<DiskCache> cacheLocked() {
        if (!cache_) {
            // the build id of the program holding the art: a rebuilt program makes its own entries
            const std::uint64_t version = codeVersionAt(art::sprites().data());
            cache_ =
                std::make_shared<DiskCache>(folderSet_ ? folder_ : defaultCacheFolder(), version);
        }
        return cache_;
    }

    // Starts the background thread when there is work, it may run, and it is not running.
    void wake() {
        std::lock_guard lk(m_);
        if (!started_ || working_ || stop_ || (pictures_.empty() && sounds_.empty())) return;
        if (!cacheLocked()->enabled()) {
            pictures_.clear();
            sounds_.clear();
            return;
        }
        // a thread that has finished its last queue holds no lock any more: joining it here is safe
        if (worker_.joinable()) worker_.join();
        working_ = true;
        worker_ = std::thread(&Store::work, this);
    }

    void stopWorker() {
        std::unique_lock lk(m_);
        stop_ = true;
        cv_.notify_all();
        pictures_.clear();
        sounds_.clear();
        cv_.wait(lk, [&] { return !working_; });
        if (worker_.joinable()) worker_.join();
        stop_ = false;
    }

    void work();

    std::mutex m_;
    std::condition_variable cv_;
    bool folderSet_ = false;
    std::string folder_;
    std::shared_ptr<DiskCache> cache_;
    std::multiset<std::string> busy_;
    std::deque<std::string> pictures_, sounds_;
    bool started_ = false, working_ = false, stop_ = false;
    int music_ = 0;  // tunes being made right now
    bool picturesBeingMade_ = false;
    std::thread worker_;
};

Store& store() {
    static Store s;
    return s;
}

std::string keyOf(std::string_view kind, std::string_view id) {
    std::string k(kind);
    k.append(":").append(id);
    return k;
}

// Releases a claim on every path out.
struct Claim {
    Store& s;
    std::string key;
    Claim(Store& st, std::string k) : s(st), key(std::move(k)) { s.claim(key); }
    ~Claim() { s.release(key); }
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
};

bool loadPicture(const DiskCache& cache, std::string_view id, Picture& p) {
    const bool ok = cache.load(kPicture, id, [&](DiskCache::Shape s, std::size_t bytes) -> void* {
        const std::uint64_t n = std::uint64_t(s.a) * s.b;
        if (s.a == 0 || s.b == 0 || s.a > kMaxSide || s.b > kMaxSide || n * 4 != bytes)
            return nullptr;
        p.width = static_cast<int>(s.a);
        p.height = static_cast<int>(s.b);
        p.rgba.resize(static_cast<std::size_t>(n));
        return p.rgba.data();
    });
    if (!ok) p = Picture{};
    return ok;
}

// A ground drawn in bands of rows on a few threads at once (the same pixels as drawn whole): it
// is the one big picture of a stage, and a stage's first frames wait for it.
art::Image drawSprite(std::string_view id) {
    const auto [width, height] = art::spriteSize(id);
    const int bands =
        static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    if (!art::drawsInRows(id) || bands < 2 || width <= 0 || height < 64 * bands)
        return art::makeSprite(id);
    art::Image whole;
    whole.width = width;
    whole.height = height;
    whole.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<char> fine(static_cast<std::size_t>(bands), 0);
    auto band = [&](int i) {
        const int y0 = height * i / bands, y1 = height * (i + 1) / bands;
        const art::Image rows = art::makeSpriteRows(id, y0, y1);
        if (rows.width != width || rows.height != y1 - y0) return;
        std::copy(rows.rgba.begin(), rows.rgba.end(),
                  whole.rgba.begin() + static_cast<std::ptrdiff_t>(y0) * width);
        fine[static_cast<std::size_t>(i)] = 1;
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < bands; ++i) threads.emplace_back(band, i);
    band(0);
    for (std::thread& t : threads) t.join();
    if (std::find(fine.begin(), fine.end(), 0) != fine.end()) return art::makeSprite(id);
    return whole;
}

// Draws the picture and stores it in the cache, if there is one; false when storing failed.
bool drawPicture(DiskCache* cache, std::string_view id, Picture& p) {
    art::Image img = drawSprite(id);
    if (img.width <= 0 || img.height <= 0) return true;
    p.width = img.width;
    p.height = img.height;
    p.rgba = std::move(img.rgba);
    return !cache || cache->store(kPicture, id, {std::uint32_t(p.width), std::uint32_t(p.height)},
                                  std::as_bytes(std::span(p.rgba)));
}

bool loadSound(const DiskCache& cache, std::string_view id, Sound& s) {
    const bool ok = cache.load(kSound, id, [&](DiskCache::Shape sh, std::size_t bytes) -> void* {
        const std::size_t frame = 2 * std::size_t(sh.b);
        if (sh.a < 1000 || sh.a > 384000 || sh.b < 1 || sh.b > 8 || bytes == 0 ||
            bytes % frame != 0)
            return nullptr;
        s.sampleRate = static_cast<int>(sh.a);
        s.channels = static_cast<int>(sh.b);
        s.samples.resize(bytes / 2);
        return s.samples.data();
    });
    if (!ok) s.samples.clear();
    return ok;
}

// Synthesises the clip and stores it in the cache, if there is one; false when storing failed.
bool synthesise(DiskCache* cache, std::string_view id, Sound& s) {
    sound::Clip c = sound::makeClip(id);
    s.sampleRate = c.sampleRate;
    s.channels = c.channels;
    s.samples = std::move(c.samples);
    if (!cache || s.samples.empty() || s.channels <= 0 || s.sampleRate <= 0) return true;
    return cache->store(kSound, id, {std::uint32_t(s.sampleRate), std::uint32_t(s.channels)},
                        std::as_bytes(std::span(s.samples)));
}

const sound::ClipInfo* findClip(std::string_view id) {
    for (const sound::ClipInfo& c : sound::clips())
        if (c.id == id) return &c;
    return nullptr;
}

void Store::work() {
#if defined(__linux__)
    // below the game's own threads: on a busy machine the frames come first
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
    for (;;) {
        std::string id, key;
        std::string_view kind;
        std::shared_ptr<DiskCache> cache;
        {
            std::unique_lock lk(m_);
            cv_.wait(lk, [&] { return music_ == 0 || stop_; });
            if (stop_ || (pictures_.empty() && sounds_.empty())) {
                working_ = false;
                cv_.notify_all();
                return;
            }
            std::deque<std::string>& q = !pictures_.empty() ? pictures_ : sounds_;
            kind = !pictures_.empty() ? kPicture : kSound;
            id = std::move(q.front());
            q.pop_front();
            key = keyOf(kind, id);
            if (busy_.count(key)) continue;  // the game is making it already
            busy_.insert(key);
            cache = cacheLocked();
        }
        bool written = true;
        if (!cache->has(kind, id)) {
            Picture p;
            Sound s;
            if (kind == kPicture && art::findSprite(id)) written = drawPicture(cache.get(), id, p);
            if (kind == kSound && findClip(id) && !findClip(id)->music)
                written = synthesise(cache.get(), id, s);
        }
        std::lock_guard lk(m_);
        busy_.erase(busy_.find(key));
        if (!written) {
            // the cache cannot be written: making more here would be for nothing
            pictures_.clear();
            sounds_.clear();
        }
    }
}

}  // namespace

bool haveArt() { return true; }

Picture makePicture(std::string_view id) {
    Picture p;
    const art::SpriteInfo* info = art::findSprite(id);
    if (!info) return p;
    Store& s = store();
    std::shared_ptr<DiskCache> cache = s.cache();
    if (cache->enabled()) {
        const Claim claim(s, keyOf(kPicture, id));
        bool loaded = false;
        {
            const ArtTimer t(ArtWork::Inflate);
            loaded = loadPicture(*cache, id, p);
        }
        if (!loaded) {
            const ArtTimer t(ArtWork::Draw);
            drawPicture(cache.get(), id, p);
        }
    } else {
        const ArtTimer t(ArtWork::Draw);
        drawPicture(nullptr, id, p);
    }
    if (p.width <= 0) return Picture{};
    p.worldWidth = info->worldWidth;
    p.worldHeight = info->worldHeight;
    p.cellsX = info->cellsX;
    p.cellsY = info->cellsY;
    p.opaque = info->opaque;
    return p;
}

Sound makeSound(std::string_view id) {
    Sound s;
    const sound::ClipInfo* info = findClip(id);
    if (!info) return s;
    s.music = info->music;
    Store& st = store();
    std::shared_ptr<DiskCache> cache = st.cache();
    if (info->music) {
        // a tune is megabytes that deflate poorly: made afresh each time (tens of milliseconds)
        st.musicStarts();
        synthesise(nullptr, id, s);
        st.musicEnds();
    } else if (cache->enabled()) {
        const Claim claim(st, keyOf(kSound, id));
        if (!loadSound(*cache, id, s)) synthesise(cache.get(), id, s);
    } else {
        synthesise(nullptr, id, s);
    }
    return s;
}

bool isMusic(std::string_view id) {
    const sound::ClipInfo* c = findClip(id);
    return c && c->music;
}

std::vector<std::string_view> effectIds() {
    std::vector<std::string_view> out;
    for (const sound::ClipInfo& c : sound::clips())
        if (!c.music) out.push_back(c.id);
    return out;
}

std::vector<std::string_view> pictureIds() {
    std::vector<std::string_view> out;
    for (const art::SpriteInfo& s : art::sprites()) out.push_back(s.id);
    return out;
}

std::vector<std::string_view> soundIds() {
    std::vector<std::string_view> out;
    for (const sound::ClipInfo& c : sound::clips()) out.push_back(c.id);
    return out;
}

void setAssetCacheFolder(std::string folder) { store().setFolder(std::move(folder)); }
std::string assetCacheFolder() { return store().folder(); }

void queueInBackground(const std::vector<std::string_view>& pictures,
                       const std::vector<std::string_view>& sounds) {
    store().queue(pictures, sounds);
}
void startBackgroundWork() { store().start(); }
void setPicturesBeingMade(bool making) { store().setPicturesBeingMade(making); }
void waitForBackground() { store().wait(); }

#else

bool haveArt() { return false; }

// Without the art every sprite is a white 2 x 2 unit square, tinted by its material colour.
Picture makePicture(std::string_view id) {
    Picture p;
    if (id.empty()) return p;
    p.width = p.height = 4;
    p.rgba.assign(16, 0xFFFFFFFFu);
    p.worldWidth = p.worldHeight = 2;
    return p;
}

Sound makeSound(std::string_view) { return {}; }
bool isMusic(std::string_view) { return false; }
std::vector<std::string_view> effectIds() { return {}; }
std::vector<std::string_view> pictureIds() { return {}; }
std::vector<std::string_view> soundIds() { return {}; }
void setAssetCacheFolder(std::string) {}
std::string assetCacheFolder() { return {}; }
void queueInBackground(const std::vector<std::string_view>&, const std::vector<std::string_view>&) {
}
void startBackgroundWork() {}
void setPicturesBeingMade(bool) {}
void waitForBackground() {}

#endif

}  // namespace tv::sdl
