// The module's exported functions: the page creates one WebApp, hands it input and frame times,
// and reads back quads, JSON reports, the dump and the state hash (pictures and sound clips come
// from art_out.cpp). Text
// goes in through a buffer the page fills (tv_alloc) and comes out through the app's text slot.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/version.h"
#include "platform/web/autopilot_run.h"
#include "platform/web/web_app.h"

#define TV_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

// The app with the page's last text and binary result, so one handle is all the page keeps.
struct Handle {
    std::unique_ptr<tv::web::WebApp> app;
    std::string text;
};

std::string_view view(const char* p, std::size_t n) {
    return p ? std::string_view(p, n) : std::string_view();
}

const char* setText(Handle* h, std::string s) {
    h->text = std::move(s);
    return h->text.c_str();
}

}  // namespace

// The game's version ("1.0.0") and the commit it was built from ("" outside git) as C strings:
// the publish step stamps them into the page and the service worker's cache name.
TV_EXPORT(tv_version) const char* tv_version() {
    static const std::string text(tv::version());
    return text.c_str();
}
TV_EXPORT(tv_versionCommit) const char* tv_versionCommit() {
    static const std::string text(tv::versionCommit());
    return text.c_str();
}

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

TV_EXPORT(tv_textureName) const char* tv_textureName(Handle* h, int texture) {
    return setText(h, h->app->textureName(texture));
}

TV_EXPORT(tv_dump) const char* tv_dump(Handle* h) { return setText(h, h->app->dump()); }
TV_EXPORT(tv_hash) const char* tv_hash(Handle* h) { return setText(h, h->app->hash()); }
TV_EXPORT(tv_recording) const char* tv_recording(Handle* h) {
    return setText(h, h->app->takeRecording());
}
TV_EXPORT(tv_replay) const char* tv_replay(Handle* h, const char* rec, std::size_t len) {
    return setText(h, tv::web::WebApp::replay(view(rec, len)));
}

// For the tests: the autopilot plays a scene in this module and the recording comes back (""
// when refused); `sets` holds "owner.field=VALUE" lines.
TV_EXPORT(tv_recordAutopilot)
const char* tv_recordAutopilot(Handle* h, const char* scene, std::size_t sceneLen, const char* sets,
                               std::size_t setsLen, double seconds) {
    return setText(h,
                   tv::web::recordAutopilot(view(scene, sceneLen), view(sets, setsLen), seconds));
}

TV_EXPORT(tv_setPaused) void tv_setPaused(Handle* h, int paused) { h->app->setPaused(paused != 0); }
TV_EXPORT(tv_flushSettings) void tv_flushSettings(Handle* h) { h->app->flushSettings(); }
// The page's own settings ("mute", "vibration"), kept with the game's stored settings.
TV_EXPORT(tv_option) int tv_option(Handle* h, const char* key, std::size_t len) {
    return h->app->option(view(key, len));
}
TV_EXPORT(tv_setOption) void tv_setOption(Handle* h, const char* key, std::size_t len, int value) {
    h->app->setOption(view(key, len), value);
}
TV_EXPORT(tv_timeScale) float tv_timeScale(Handle* h) { return h->app->timeScale(); }
// Frames per second the game asks for (-1: the display's rate).
TV_EXPORT(tv_targetFrameRate) int tv_targetFrameRate(Handle* h) {
    return h->app->targetFrameRate();
}
