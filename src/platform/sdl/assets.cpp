#include "platform/sdl/assets.h"

#if TALVON_HAVE_ART
#include "art/art.h"
#include "sound/sound.h"
#endif

namespace tv::sdl {

#if TALVON_HAVE_ART

bool haveArt() { return true; }

Picture makePicture(std::string_view id) {
    Picture p;
    const art::SpriteInfo* info = art::findSprite(id);
    if (!info) return p;
    art::Image img = art::makeSprite(id);
    if (img.width <= 0 || img.height <= 0) return p;
    p.width = img.width;
    p.height = img.height;
    p.rgba = std::move(img.rgba);
    p.worldWidth = info->worldWidth;
    p.worldHeight = info->worldHeight;
    p.cellsX = info->cellsX;
    p.cellsY = info->cellsY;
    p.opaque = info->opaque;
    return p;
}

Sound makeSound(std::string_view id) {
    Sound s;
    bool known = false;
    for (const sound::ClipInfo& c : sound::clips())
        if (c.id == id) {
            s.music = c.music;
            known = true;
        }
    if (!known) return s;
    sound::Clip c = sound::makeClip(id);
    s.sampleRate = c.sampleRate;
    s.channels = c.channels;
    s.samples = std::move(c.samples);
    return s;
}

std::vector<std::string_view> effectIds() {
    std::vector<std::string_view> out;
    for (const sound::ClipInfo& c : sound::clips())
        if (!c.music) out.push_back(c.id);
    return out;
}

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
std::vector<std::string_view> effectIds() { return {}; }

#endif

}  // namespace tv::sdl
