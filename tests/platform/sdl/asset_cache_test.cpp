// The disk cache of drawn pictures and synthesised sounds: what comes back from it is what a
// fresh drawing gives, damaged or stale entries are made again, and a folder that cannot be
// written only means no cache.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "art/art.h"
#include "platform/sdl/assets.h"
#include "platform/sdl/disk_cache.h"

namespace tv::sdl {
namespace {

namespace fs = std::filesystem;

// The unit tests keep away from the player's own cache folder; the tests below use their own.
class NoUserCache : public ::testing::Environment {
public:
    // Google Test runs an environment's SetUp before the first test, so this setting is in force
    // even for tests that use none of the fixtures below.
    void SetUp() override { setAssetCacheFolder(""); }
};
// The initialiser runs before main, which is early enough for the environment to be registered.
// Google Test owns the object and deletes it, so nothing here may; the variable exists just to
// make the call happen.
[[maybe_unused]] ::testing::Environment* const kNoUserCache =
    ::testing::AddGlobalTestEnvironment(new NoUserCache);

// Gives each test a folder path of its own in `dir` and undoes the process-wide cache folder
// setting afterwards. The folder itself is not created here: tests that need it beforehand create
// it, the others leave that to the cache.
class CacheFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two runs of the test program at the same time out of each other's
        // folders, and the test name separates the tests within one run.
        dir = fs::temp_directory_path() /
              ("talvon-cache-" + std::to_string(::getpid()) + "-" + t->name());
        // A killed run with the same process id may have left files here. A missing folder is no
        // error for remove_all.
        fs::remove_all(dir);
    }
    void TearDown() override {
        // The setting outlives the fixture object, so it is reset here, before the folder it may
        // name is deleted.
        setAssetCacheFolder("");
        fs::remove_all(dir);
    }
    // Names of the entries directly in a folder, sorted because directory_iterator gives them in
    // no fixed order. A folder that does not exist gives an empty list instead of an exception, so
    // tests can use it to show that nothing was written.
    static std::vector<std::string> files(const fs::path& folder) {
        std::vector<std::string> out;
        if (fs::is_directory(folder))
            for (const auto& e : fs::directory_iterator(folder))
                out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Damages one byte in place and keeps the file's length. XOR with a nonzero mask changes
    // whatever value was there; `at` must lie inside the file.
    static void flipByte(const fs::path& p, std::uintmax_t at) {
        std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(static_cast<std::streamoff>(at));
        const char c = static_cast<char>(f.get() ^ 0x5A);
        // Reading moved the position on by one, and a file stream needs a seek between a read and
        // a following write.
        f.seekp(static_cast<std::streamoff>(at));
        f.put(c);
    }
    fs::path dir;
};

std::vector<std::byte> bytesOf(std::string_view s) {
    std::vector<std::byte> out;
    for (char c : s) out.push_back(static_cast<std::byte>(c));
    return out;
}

// Loads an entry as bytes; the shape it had is put in `shape`.
bool loadBytes(const DiskCache& c, std::string_view id, std::vector<std::byte>& out,
               DiskCache::Shape& shape) {
    // load reports the entry's shape and size through this callback and gets back the buffer to
    // fill. The buffer belongs to `out`, which therefore must not be resized until load returns.
    return c.load("blob", id, [&](DiskCache::Shape s, std::size_t n) -> void* {
        shape = s;
        // assign sets the exact size whatever an earlier load left: in the "fox" test `back` goes
        // from 53 bytes to 5.
        out.assign(n, std::byte{0});
        return out.data();
    });
}

TEST_F(CacheFolder, EntryComesBackAsStoredAndIsWrittenInOnePiece) {
    DiskCache c(dir.string(), 42);
    const fs::path here = c.versionFolder();
    // what writers killed half-way left: the old one goes, the young one may still be written
    fs::create_directories(here);
    std::ofstream(here / "blob-old.bin.tmp-1-0") << "x";
    std::ofstream(here / "blob-young.bin.tmp-1-1") << "x";
    // Age is what tells the two leftovers apart, so this one is set back an hour while the other
    // keeps the time it was just written.
    fs::last_write_time(here / "blob-old.bin.tmp-1-0",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    const std::vector<std::byte> contents =
        bytesOf("the quick brown fox jumps over the lazy dog, 43 bytes");
    ASSERT_TRUE(c.store("blob", "fox", {7, 9}, contents));
    std::vector<std::byte> back;
    DiskCache::Shape shape;
    ASSERT_TRUE(loadBytes(c, "fox", back, shape));
    EXPECT_EQ(back, contents);
    EXPECT_EQ(shape.a, 7u);
    EXPECT_EQ(shape.b, 9u);
    EXPECT_TRUE(c.has("blob", "fox"));
    EXPECT_FALSE(c.has("blob", "wolf"));
    // remove returns true just when the file was there, so this checks that the young leftover
    // survived the store and also clears it out of the listing that follows.
    EXPECT_TRUE(fs::remove(here / "blob-young.bin.tmp-1-1"));
    EXPECT_EQ(files(here),
              std::vector<std::string>{"blob-fox.bin"});  // and no temporary file of its own

    // a second store replaces the first
    ASSERT_TRUE(c.store("blob", "fox", {1, 2}, bytesOf("short")));
    ASSERT_TRUE(loadBytes(c, "fox", back, shape));
    EXPECT_EQ(back, bytesOf("short"));
    EXPECT_EQ(files(here).size(), 1u);
}

// Each case runs the same round: store a good entry, damage its file, see load refuse it, compare
// what has() says, then store again over the damaged file and read it back.
TEST_F(CacheFolder, DamagedTruncatedOrStaleEntriesCountAsMissing) {
    const std::vector<std::byte> contents(1000, std::byte{0x33});
    struct Case {
        const char* what;
        void (*damage)(const fs::path&);
        // The answer expected from has() after the damage. True means has() still reports an entry
        // that load refuses, so a yes from has() is no promise that the contents can be read.
        bool has;  // only the contents' checksum tells some damage apart
    };
    const Case cases[] = {
        {"a flipped byte in the contents",
         [](const fs::path& p) { flipByte(p, fs::file_size(p) - 10); }, true},
        {"a flipped byte in the key", [](const fs::path& p) { flipByte(p, 10); }, false},
        {"a flipped byte in the shape", [](const fs::path& p) { flipByte(p, 20); }, true},
        {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 1); }, false},
        {"cut inside the header", [](const fs::path& p) { fs::resize_file(p, 12); }, false},
        {"grown",
         [](const fs::path& p) { std::ofstream(p, std::ios::app | std::ios::binary) << 'x'; },
         false},
        {"empty", [](const fs::path& p) { fs::resize_file(p, 0); }, false},
        // a few deflated bytes cannot hold a gigabyte: refused before the gigabyte is allocated
        {"a size past what the file can hold",
         [](const fs::path& p) {
             // Opening for both reading and writing keeps the existing contents; output mode alone
             // would empty the file first.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             const std::uint64_t gigabyte = 1ull << 30;
             f.seekp(24);  // the contents' size in the header
             // Overwrites the eight bytes at offsets 24 to 31 with 1073741824, leaving the rest of
             // the file and its length as they were.
             f.write(reinterpret_cast<const char*>(&gigabyte), sizeof gigabyte);
         },
         false},
    };
    for (const Case& k : cases) {
        DiskCache c(dir.string(), 42);
        ASSERT_TRUE(c.store("blob", "x", {0, 0}, contents));
        k.damage(c.pathOf("blob", "x"));
        std::vector<std::byte> back;
        DiskCache::Shape shape;
        EXPECT_FALSE(loadBytes(c, "x", back, shape)) << k.what;
        // Asked after the failed load, so the cases that expect true also show that load leaves
        // the refused file in place.
        EXPECT_EQ(c.has("blob", "x"), k.has) << k.what;
        // and a new store mends it
        ASSERT_TRUE(c.store("blob", "x", {0, 0}, contents)) << k.what;
        EXPECT_TRUE(loadBytes(c, "x", back, shape) && back == contents) << k.what;
    }
}

TEST_F(CacheFolder, NoFolderOrAnUnwritableOneHoldsNothing) {
    fs::create_directories(dir);
    // A regular file stands where a parent folder would have to be, so creating "file/cache" fails
    // whatever rights the user has. Permission bits would not stop a test run as root.
    std::ofstream(dir / "file") << "in the way";
    const std::vector<std::byte> contents = bytesOf("abc");
    for (const std::string& folder : {std::string(), (dir / "file" / "cache").string()}) {
        DiskCache c(folder, 42);
        EXPECT_FALSE(c.store("blob", "a", {}, contents)) << folder;
        // The same store once more: a failed first attempt must not make a later one claim
        // success.
        EXPECT_FALSE(c.store("blob", "a", {}, contents)) << folder;
        EXPECT_FALSE(c.has("blob", "a")) << folder;
    }
    EXPECT_FALSE(DiskCache(dir.string(), 0).enabled());  // no code version: no cache either
    // ids that cannot name a file are not cached
    DiskCache c(dir.string(), 42);
    // A slash could lead out of the version's folder, as in "../up". "a.b" has no slash and is
    // refused too, so a dot is enough to rule an id out.
    for (const char* id : {"", "../up", "a/b", "a.b"})
        EXPECT_FALSE(c.store("blob", id, {}, contents)) << id;
}

TEST_F(CacheFolder, VersionsKeepEntriesOfTheirOwnAndOnlyTheThreeLastUsedStay) {
    // One parent folder, three code versions: each version gets a subfolder of its own, which is
    // why the same kind and id can be stored three times below.
    DiskCache v1(dir.string(), 1), v2(dir.string(), 2), v3(dir.string(), 3);
    ASSERT_TRUE(v1.store("blob", "a", {}, bytesOf("one")));
    ASSERT_TRUE(v2.store("blob", "a", {}, bytesOf("two")));
    ASSERT_TRUE(v3.store("blob", "a", {}, bytesOf("three")));
    std::vector<std::byte> back;
    DiskCache::Shape shape;
    ASSERT_TRUE(loadBytes(v1, "a", back, shape));
    EXPECT_EQ(back, bytesOf("one"));  // side by side, not replacing each other
    ASSERT_TRUE(loadBytes(v2, "a", back, shape));
    EXPECT_EQ(back, bytesOf("two"));

    // the second was used last, the first before the third; something else of the player's stays
    const auto now = fs::file_time_type::clock::now();
    // The times are set by hand after the loads and stores, so the order of last use does not hang
    // on clock resolution: v2 one hour ago, v1 two, v3 three. With v4 there are four version
    // folders, one more than may stay, and v3 goes although it was neither the lowest version nor
    // the first written.
    fs::last_write_time(v1.versionFolder(), now - std::chrono::hours(2));
    fs::last_write_time(v2.versionFolder(), now - std::chrono::hours(1));
    fs::last_write_time(v3.versionFolder(), now - std::chrono::hours(3));
    // Not a version folder, so it must neither be counted among the three nor be removed.
    fs::create_directories(dir / "notes");
    DiskCache v4(dir.string(), 4);
    ASSERT_TRUE(v4.store("blob", "a", {}, bytesOf("four")));
    EXPECT_FALSE(fs::exists(v3.versionFolder()));
    for (const DiskCache* c : {&v1, &v2, &v4})
        EXPECT_TRUE(c->has("blob", "a")) << c->versionFolder();
    EXPECT_TRUE(fs::exists(dir / "notes"));
}

TEST(CodeVersion, IsTheSameThroughoutOneProgramAndUnknownOutsideAny) {
    // Static, so that its address lies in the program's own data and not on the stack, where it
    // would belong to no loaded program file.
    static const int here = 0;
    const std::uint64_t v = codeVersionAt(&here);
    EXPECT_NE(v, 0u);
    EXPECT_EQ(codeVersionAt(reinterpret_cast<const void*>(&codeVersionAt)), v);
    // Zero stands for "unknown", and a DiskCache given version 0 is disabled, so code that cannot
    // be identified gets no cache.
    EXPECT_EQ(codeVersionAt(nullptr), 0u);
}

TEST(CacheFolderName, FollowsTheBaseDirectoryRules) {
    const char* oldXdg = std::getenv("XDG_CACHE_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv and unsetenv may invalidate what getenv returned. From here on the old
    // pointers serve just to tell a variable that was unset from one that was empty.
    const std::string keepXdg = oldXdg ? oldXdg : "", keepHome = oldHome ? oldHome : "";
    struct Case {
        const char *xdg, *home, *want;
    };
    // An absolute XDG_CACHE_HOME wins over HOME; a relative one is ignored as if unset; with
    // neither variable there is no folder to name and the result is empty.
    for (const Case& k :
         {Case{"/x/cache", "/home/p", "/x/cache/talvon-fighter"},
          Case{"relative", "/home/p", "/home/p/.cache/talvon-fighter"},
          Case{nullptr, "/home/p", "/home/p/.cache/talvon-fighter"}, Case{nullptr, nullptr, ""}}) {
        k.xdg ? setenv("XDG_CACHE_HOME", k.xdg, 1) : unsetenv("XDG_CACHE_HOME");
        k.home ? setenv("HOME", k.home, 1) : unsetenv("HOME");
        // EXPECT and not ASSERT, because a mismatch must not return before the environment is
        // restored below.
        EXPECT_EQ(defaultCacheFolder(), k.want)
            << (k.xdg ? k.xdg : "-") << " " << (k.home ? k.home : "-");
    }
    oldXdg ? setenv("XDG_CACHE_HOME", keepXdg.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    oldHome ? setenv("HOME", keepHome.c_str(), 1) : unsetenv("HOME");
}

// The same build's version, as the assets use it.
std::uint64_t thisVersion() { return codeVersionAt(reinterpret_cast<const void*>(&makePicture)); }

// Made with the cache off: what the art and sound give by themselves.
template <class Make>
auto uncached(Make make, std::string_view id) {
    // The previous folder is put back afterwards, so this can be called in the middle of a test
    // that has caching on without changing what the next makePicture or makeSound does.
    const std::string keep = assetCacheFolder();
    setAssetCacheFolder("");
    auto made = make(id);
    setAssetCacheFolder(keep);
    return made;
}
Picture drawn(std::string_view id) { return uncached(makePicture, id); }
Sound synthesised(std::string_view id) { return uncached(makeSound, id); }

// The width check keeps two empty pictures from counting as a match: an unknown id gives width 0,
// so a mistyped name would otherwise pass.
bool sameAsDrawn(const Picture& p, std::string_view id) {
    const Picture d = drawn(id);
    return d.width > 0 && p.width == d.width && p.height == d.height && p.rgba == d.rgba;
}

// As with pictures, an empty result counts as a failure. The `music` flag is not compared here.
bool sameAsSynthesised(const Sound& s, std::string_view id) {
    const Sound d = synthesised(id);
    return !d.samples.empty() && s.sampleRate == d.sampleRate && s.channels == d.channels &&
           s.samples == d.samples;
}

// A stage's ground is drawn in bands of rows on several threads: put together, the very picture the
// art draws whole.
TEST(GroundInBands, IsThePictureDrawnWhole) {
    if (!haveArt()) GTEST_SKIP() << "this build has no art";
    for (const char* id : {"bg_stage1", "bg_final"}) {
        SCOPED_TRACE(id);
        // If the stage were not drawn in rows, the comparison below would still pass but would say
        // nothing about joining bands.
        ASSERT_TRUE(art::drawsInRows(id));
        const Picture p = drawn(id);
        const art::Image whole = art::makeSprite(id);
        EXPECT_EQ(p.width, whole.width);
        EXPECT_EQ(p.height, whole.height);
        // Compared inside EXPECT_TRUE so that a failure does not print the pixel values.
        EXPECT_TRUE(p.rgba == whole.rgba);
    }
}

class CachedAssets : public CacheFolder {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once and the test body is not run, so the folder is not
        // prepared in a build without art.
        if (!haveArt()) GTEST_SKIP() << "this build has no procedural art (TALVON_BUILD_ART=OFF)";
        CacheFolder::SetUp();
    }
    // Where the assets' own cache keeps an entry. This works because thisVersion() gives the
    // version the assets use; with another version the path would point into a different
    // subfolder.
    fs::path entry(std::string_view kind, std::string_view id) const {
        return DiskCache(dir.string(), thisVersion()).pathOf(kind, id);
    }
};

TEST_F(CachedAssets, CachedPicturesAndSoundsAreTheFreshlyMadeOnes) {
    setAssetCacheFolder(dir.string());
    EXPECT_EQ(assetCacheFolder(), dir.string());
    const Picture first = makePicture("logo");  // drawn and stored
    EXPECT_TRUE(sameAsDrawn(first, "logo"));
    ASSERT_TRUE(fs::exists(entry("sprite", "logo")));
    const Picture again = makePicture("logo");  // read back
    EXPECT_TRUE(sameAsDrawn(again, "logo"));
    // sameAsDrawn covers just size and pixels, so these fields, which must also survive the trip
    // through the cache, are compared with the first picture.
    EXPECT_EQ(again.worldWidth, first.worldWidth);
    EXPECT_EQ(again.cellsX, first.cellsX);

    const Sound coin = makeSound("coin");
    ASSERT_TRUE(fs::exists(entry("sound", "coin")));
    const Sound coinAgain = makeSound("coin");
    EXPECT_TRUE(sameAsSynthesised(coin, "coin"));
    EXPECT_TRUE(sameAsSynthesised(coinAgain, "coin"));
    EXPECT_FALSE(coinAgain.music);

    EXPECT_EQ(makePicture("no_such_sprite").width, 0);
    EXPECT_TRUE(makeSound("no_such_clip").samples.empty());
    // An exact listing: the two unknown names asked for above left no entries behind.
    EXPECT_EQ(files(DiskCache(dir.string(), thisVersion()).versionFolder()),
              (std::vector<std::string>{"sound-coin.bin", "sprite-logo.bin"}));
}

TEST_F(CachedAssets, ADamagedPictureIsDrawnAgainAndItsEntryMended) {
    setAssetCacheFolder(dir.string());
    makePicture("piece");
    const fs::path piece = entry("sprite", "piece");
    const auto size = fs::file_size(piece);
    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and the braced list could not be deduced.
    for (auto damage : {+[](const fs::path& p) { flipByte(p, fs::file_size(p) / 2); },
                        +[](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 3); }}) {
        damage(piece);
        EXPECT_TRUE(sameAsDrawn(makePicture("piece"), "piece"));
        // For the entry cut to a third, the old size shows that drawing the picture again also
        // rewrote the file. The call after this then reads the mended entry.
        EXPECT_EQ(fs::file_size(piece), size);
        EXPECT_TRUE(sameAsDrawn(makePicture("piece"), "piece"));
    }
}

TEST_F(CachedAssets, AnEntryThatChecksOutIsWhatIsUsed) {
    // a forged but well-formed entry shows that the picture really comes from the disk
    setAssetCacheFolder(dir.string());
    const Picture real = makePicture("piece");
    std::vector<std::uint32_t> forged(real.rgba.size(), 0x12345678u);
    // Stored with the real width and height, so nothing about the entry gives it away and its
    // pixels are used.
    DiskCache(dir.string(), thisVersion())
        .store("sprite", "piece", {std::uint32_t(real.width), std::uint32_t(real.height)},
               std::as_bytes(std::span(forged)));
    EXPECT_EQ(makePicture("piece").rgba, forged);
    // one of the wrong size is not
    DiskCache(dir.string(), thisVersion())
        .store("sprite", "piece", {1, 1}, std::as_bytes(std::span(forged)));
    // The contents pass their checksum, but the stored shape of 1 by 1 does not fit the picture,
    // so it is drawn afresh.
    EXPECT_TRUE(sameAsDrawn(makePicture("piece"), "piece"));
}

TEST_F(CachedAssets, UnwritableFolderStillGivesEveryPictureAndSound) {
    fs::create_directories(dir);
    std::ofstream(dir / "file") << "in the way";
    setAssetCacheFolder((dir / "file" / "cache").string());
    EXPECT_TRUE(sameAsDrawn(makePicture("piece"), "piece"));
    EXPECT_TRUE(sameAsDrawn(makePicture("piece"), "piece"));
    EXPECT_TRUE(sameAsSynthesised(makeSound("coin"), "coin"));
    queueInBackground({"hitbox"}, {"hit"});  // nothing to gain: the background gives up quietly
    startBackgroundWork();
    waitForBackground();
    // "file" is still the one thing in the folder, so neither the direct calls nor the background
    // left anything beside it.
    EXPECT_EQ(files(dir), std::vector<std::string>{"file"});
}

TEST_F(CachedAssets, BackgroundWorkFillsTheCacheOnlyOnceStarted) {
    setAssetCacheFolder(dir.string());
    queueInBackground({"hitbox", "piece"}, {"hit"});
    // Must return although work is queued: before the start there is nothing running to wait for.
    waitForBackground();
    EXPECT_TRUE(files(dir).empty());  // queued, not started
    startBackgroundWork();
    waitForBackground();
    // A separate DiskCache on the same folder and version, so the checks look at what is on disk
    // and make no pictures or sounds themselves.
    const DiskCache c(dir.string(), thisVersion());
    EXPECT_TRUE(c.has("sprite", "hitbox"));
    EXPECT_TRUE(c.has("sprite", "piece"));
    EXPECT_TRUE(c.has("sound", "hit"));
    // more work after the first queue has run out starts the background again
    queueInBackground({"bomb"}, {});
    // No second startBackgroundWork is needed: once started, queueing alone sets the work going
    // again.
    waitForBackground();
    EXPECT_TRUE(c.has("sprite", "bomb"));
    EXPECT_TRUE(sameAsDrawn(makePicture("hitbox"), "hitbox"));
    EXPECT_TRUE(sameAsSynthesised(makeSound("hit"), "hit"));
}

}  // namespace
}  // namespace tv::sdl
