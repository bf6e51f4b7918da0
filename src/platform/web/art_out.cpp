// Pictures, sound clips and the app icon by id, without a game: what the page's generator worker
// and the build's icon step call. Results stay in one slot until the next call.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "art/art.h"
#include "sound/sound.h"

#define TV_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

struct ArtSlot {
    std::vector<std::uint8_t> rgba;
    std::vector<std::int16_t> samples;
    std::string text;
    int width = 0, height = 0;
};

ArtSlot& slot() {
    static ArtSlot s;
    return s;
}

std::string_view view(const char* p, std::size_t n) {
    return p ? std::string_view(p, n) : std::string_view();
}

// 0xRRGGBBAA words to bytes in memory order.
void toBytes(const tv::art::Image& img, std::vector<std::uint8_t>& out) {
    out.resize(img.rgba.size() * 4);
    for (std::size_t i = 0; i < img.rgba.size(); ++i) {
        const std::uint32_t px = img.rgba[i];
        out[i * 4 + 0] = static_cast<std::uint8_t>(px >> 24);
        out[i * 4 + 1] = static_cast<std::uint8_t>(px >> 16);
        out[i * 4 + 2] = static_cast<std::uint8_t>(px >> 8);
        out[i * 4 + 3] = static_cast<std::uint8_t>(px);
    }
}

}  // namespace

TV_EXPORT(tv_artText) const char* tv_artText() { return slot().text.c_str(); }
TV_EXPORT(tv_artTextLength) std::size_t tv_artTextLength() { return slot().text.size(); }
TV_EXPORT(tv_artWidth) int tv_artWidth() { return slot().width; }
TV_EXPORT(tv_artHeight) int tv_artHeight() { return slot().height; }

// {"sprites": [ids], "effects": [ids], "music": [ids]}: everything the art and the sound make.
TV_EXPORT(tv_artCatalogue) const char* tv_artCatalogue() {
    nlohmann::json sprites = nlohmann::json::array(), effects = nlohmann::json::array(),
                   music = nlohmann::json::array();
    for (const tv::art::SpriteInfo& s : tv::art::sprites()) sprites.push_back(std::string(s.id));
    for (const tv::sound::ClipInfo& c : tv::sound::clips())
        (c.music ? music : effects).push_back(std::string(c.id));
    slot().text =
        nlohmann::json{{"sprites", sprites}, {"effects", effects}, {"music", music}}.dump();
    return slot().text.c_str();
}

// One sprite as RGBA bytes (straight alpha, top row first); size in tv_artWidth/Height.
TV_EXPORT(tv_artSprite) const std::uint8_t* tv_artSprite(const char* id, std::size_t len) {
    const tv::art::Image img = tv::art::makeSprite(view(id, len));
    ArtSlot& s = slot();
    s.width = img.width;
    s.height = img.height;
    toBytes(img, s.rgba);
    return s.rgba.data();
}

// One clip as 16-bit samples; tv_artText holds {"rate", "channels", "frames", "loopable"}.
TV_EXPORT(tv_artClip) const std::int16_t* tv_artClip(const char* id, std::size_t len) {
    tv::sound::Clip c = tv::sound::makeClip(view(id, len));
    ArtSlot& s = slot();
    s.samples = std::move(c.samples);
    const std::size_t ch = c.channels > 0 ? static_cast<std::size_t>(c.channels) : 1;
    s.text = nlohmann::json{{"rate", c.sampleRate},
                            {"channels", ch},
                            {"frames", s.samples.size() / ch},
                            {"loopable", c.loopable}}
                 .dump();
    return s.samples.data();
}

// The app icon, size x size RGBA: the fighter on the page's dark blue, corners rounded so the
// launcher's masks keep it whole.
TV_EXPORT(tv_artIcon) const std::uint8_t* tv_artIcon(int size) {
    size = std::clamp(size, 16, 1024);
    const tv::art::Image fighter = tv::art::makeSprite("fighter");
    tv::art::Image icon{size, size,
                        std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
    const float n = static_cast<float>(size);
    const float radius = n * 0.18f;
    // the fighter fills 70 % of the icon, centred, sampled from its own pixels
    const float box = n * 0.7f, left = (n - box) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            // a rounded square: outside the corner circles stays transparent
            const float cx = std::clamp(fx, radius, n - radius),
                        cy = std::clamp(fy, radius, n - radius);
            const float out = std::hypot(fx - cx, fy - cy) - radius;
            const float coverage = std::clamp(0.5f - out, 0.0f, 1.0f);
            // background: the theme colour, a little lighter towards the top
            const float t = fy / n;
            float r = 16 + 20 * (1 - t), g = 24 + 30 * (1 - t), b = 64 + 60 * (1 - t);
            // the fighter: its pixels averaged over 4 x 4 samples of this one (smooth edges)
            if (fighter.width > 0 && fx >= left && fx < left + box && fy >= left &&
                fy < left + box) {
                float sr = 0, sg = 0, sb = 0, sa = 0;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i) {
                        const float u =
                            (static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / 4 - left) /
                            box;
                        const float v =
                            (static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / 4 - left) /
                            box;
                        const int sx =
                            std::clamp(static_cast<int>(u * static_cast<float>(fighter.width)), 0,
                                       fighter.width - 1);
                        const int sy =
                            std::clamp(static_cast<int>(v * static_cast<float>(fighter.height)), 0,
                                       fighter.height - 1);
                        const std::uint32_t px =
                            fighter.rgba[static_cast<std::size_t>(sy) *
                                             static_cast<std::size_t>(fighter.width) +
                                         static_cast<std::size_t>(sx)];
                        const float a = static_cast<float>(px & 0xff) / 255.0f;
                        sr += static_cast<float>(px >> 24) * a;
                        sg += static_cast<float>((px >> 16) & 0xff) * a;
                        sb += static_cast<float>((px >> 8) & 0xff) * a;
                        sa += a;
                    }
                const float a = sa / 16;
                r = r * (1 - a) + sr / 16;
                g = g * (1 - a) + sg / 16;
                b = b * (1 - a) + sb / 16;
            }
            const auto byte = [](float v) {
                return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L));
            };
            icon.rgba[static_cast<std::size_t>(y) * size + x] =
                byte(r) << 24 | byte(g) << 16 | byte(b) << 8 | byte(coverage * 255);
        }
    ArtSlot& s = slot();
    s.width = s.height = size;
    toBytes(icon, s.rgba);
    return s.rgba.data();
}
