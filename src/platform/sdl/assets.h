// The pictures and sounds the platform uploads, from the procedural art and sound when this build
// has them, and plain stand-ins (a white square, silence) when it does not.
//
// Drawing and synthesising are slow next to reading a file, so what is made is kept in a disk
// cache (disk_cache.h) and read back by later runs; each entry is keyed by the version of the code
// that made it. The art and sound are pure functions of their ids, so a cached entry is the same
// bytes as a fresh one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv::sdl {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgba;        // 0xRRGGBBAA, top row first, straight alpha
    float worldWidth = 0, worldHeight = 0;  // natural size of one cell in world units
    int cellsX = 1, cellsY = 1;
    bool opaque = false;  // every pixel fully covered (grounds, screens)
};

struct Sound {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;
    bool music = false;
};

bool haveArt();
// An empty picture (width 0) for an id the art does not know.
Picture makePicture(std::string_view id);
// Empty samples for an id the sound does not know.
Sound makeSound(std::string_view id);
// Whether a clip is a music loop: those are synthesised when wanted and not kept on disk.
bool isMusic(std::string_view id);
// Ids of the short effects, made ahead so the first shot does not wait for its sound.
std::vector<std::string_view> effectIds();
std::vector<std::string_view> pictureIds();  // every sprite of the art
std::vector<std::string_view> soundIds();    // every effect and music loop

// The disk cache's folder: defaultCacheFolder() until set; "" turns the cache off. Setting it
// ends the background work and holds it back until startBackgroundWork() again.
void setAssetCacheFolder(std::string folder);
std::string assetCacheFolder();

// Pictures and sounds to make on a background thread (at low priority) so that they are in the
// disk cache before they are wanted; it passes by what the game is making itself, and the game
// never waits for it. Only queued until startBackgroundWork(), which the platform calls once the
// first frame is on the screen, so this work never delays it. Without a disk cache it does nothing.
// Whether the game's thread made pictures in the frame it just ended. A tune (tens of megabytes
// for a moment) is made only after a frame that made none, so the two do not add up; it waits at
// most a few seconds for one.
void setPicturesBeingMade(bool making);
void queueInBackground(const std::vector<std::string_view>& pictures,
                       const std::vector<std::string_view>& sounds);
void startBackgroundWork();
// Until the background has nothing left to make (it also ends with the program).
void waitForBackground();

}  // namespace tv::sdl
