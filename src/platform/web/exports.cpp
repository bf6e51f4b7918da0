// The module's exported functions: the page creates one WebApp, hands it input and frame times,
// and reads back quads, JSON reports, pictures, sound clips, the dump and the state hash. Text
// goes in through a buffer the page fills (tv_alloc) and comes out through the app's text slot.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "art/art.h"
#include "platform/web/web_app.h"
#include "sound/sound.h"

#define TV_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

// The app with the page's last text and binary result, so one handle is all the page keeps.
struct Handle {
    std::unique_ptr<tv::web::WebApp> app;
    std::string text;
    std::vector<std::uint8_t> bytes;
    std::vector<std::int16_t> samples;
    int width = 0, height = 0;
};

std::string_view view(const char* p, std::size_t n) {
    return p ? std::string_view(p, n) : std::string_view();
}

const char* setText(Handle* h, std::string s) {
    h->text = std::move(s);
    return h->text.c_str();
}

}  // namespace

TV_EXPORT(tv_alloc) void* tv_alloc(std::size_t n) { return std::malloc(n ? n : 1); }
TV_EXPORT(tv_free) void tv_free(void* p) { std::free(p); }

TV_EXPORT(tv_create) Handle* tv_create(const char* config, std::size_t len) {
    auto h = std::make_unique<Handle>();
    h->app = std::make_unique<tv::web::WebApp>(view(config, len));
    return h.release();
}

TV_EXPORT(tv_destroy) void tv_destroy(Handle* h) { std::unique_ptr<Handle> owned(h); }

// Every text result: read with tv_text / tv_textLength right after the call that made it.
TV_EXPORT(tv_text) const char* tv_text(Handle* h) { return h->text.data(); }
TV_EXPORT(tv_textLength) std::size_t tv_textLength(Handle* h) { return h->text.size(); }

TV_EXPORT(tv_startError) const char* tv_startError(Handle* h) {
    return setText(h, h->app->startError());
}

TV_EXPORT(tv_input) void tv_input(Handle* h, const char* json, std::size_t len) {
    h->app->setInput(view(json, len));
}

TV_EXPORT(tv_frame) int tv_frame(Handle* h, float dt, int guiW, int guiH, int worldW, int worldH) {
    return h->app->frame(dt, guiW, guiH, worldW, worldH);
}
TV_EXPORT(tv_quads) const float* tv_quads(Handle* h) { return h->app->quads().data(); }
TV_EXPORT(tv_report) const char* tv_report(Handle* h) { return setText(h, h->app->report()); }

// A picture by texture number: RGBA bytes, straight alpha, top row first; an empty picture for
// an id the art does not know.
TV_EXPORT(tv_image) const std::uint8_t* tv_image(Handle* h, int texture) {
    const tv::art::Image img = tv::art::makeSprite(h->app->textureName(texture));
    h->width = img.width;
    h->height = img.height;
    h->bytes.resize(img.rgba.size() * 4);
    for (std::size_t i = 0; i < img.rgba.size(); ++i) {
        const std::uint32_t px = img.rgba[i];
        h->bytes[i * 4 + 0] = static_cast<std::uint8_t>(px >> 24);
        h->bytes[i * 4 + 1] = static_cast<std::uint8_t>(px >> 16);
        h->bytes[i * 4 + 2] = static_cast<std::uint8_t>(px >> 8);
        h->bytes[i * 4 + 3] = static_cast<std::uint8_t>(px);
    }
    return h->bytes.data();
}
TV_EXPORT(tv_imageWidth) int tv_imageWidth(Handle* h) { return h->width; }
TV_EXPORT(tv_imageHeight) int tv_imageHeight(Handle* h) { return h->height; }
TV_EXPORT(tv_textureName) const char* tv_textureName(Handle* h, int texture) {
    return setText(h, h->app->textureName(texture));
}

// A sound clip by id: 16-bit samples (interleaved when stereo); tv_text then holds
// {"rate", "channels", "frames", "loopable"}. An unknown id gives no samples.
TV_EXPORT(tv_clip) const std::int16_t* tv_clip(Handle* h, const char* id, std::size_t len) {
    tv::sound::Clip c = tv::sound::makeClip(view(id, len));
    h->samples = std::move(c.samples);
    const std::size_t ch = c.channels > 0 ? static_cast<std::size_t>(c.channels) : 1;
    setText(h, nlohmann::json{{"rate", c.sampleRate},
                              {"channels", ch},
                              {"frames", h->samples.size() / ch},
                              {"loopable", c.loopable}}
                   .dump());
    return h->samples.data();
}

TV_EXPORT(tv_dump) const char* tv_dump(Handle* h) { return setText(h, h->app->dump()); }
TV_EXPORT(tv_hash) const char* tv_hash(Handle* h) { return setText(h, h->app->hash()); }
TV_EXPORT(tv_recording) const char* tv_recording(Handle* h) {
    return setText(h, h->app->takeRecording());
}
TV_EXPORT(tv_replay) const char* tv_replay(Handle* h, const char* rec, std::size_t len) {
    return setText(h, tv::web::WebApp::replay(view(rec, len)));
}

// 0 failed, 1 skipped, 2 finished.
TV_EXPORT(tv_adResult) void tv_adResult(Handle* h, int result) {
    h->app->adFinished(result == 2   ? tv::AdResult::Finished
                       : result == 1 ? tv::AdResult::Skipped
                                     : tv::AdResult::Failed);
}
TV_EXPORT(tv_flushSettings) void tv_flushSettings(Handle* h) { h->app->flushSettings(); }
TV_EXPORT(tv_timeScale) float tv_timeScale(Handle* h) { return h->app->timeScale(); }
// Frames per second the game asks for (-1: the display's rate).
TV_EXPORT(tv_targetFrameRate) int tv_targetFrameRate(Handle* h) {
    return h->app->targetFrameRate();
}
