#include "platform/sdl/text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

namespace tv::sdl {

namespace {

constexpr int kMinSize = 1, kMaxSize = 512;
constexpr std::uint64_t kKeepFrames = 120;

bool fileExists(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Skin font ids are names for the platform; these are the ones it knows.
std::string fontFile(std::string_view id) {
    if (id == "bold") return "DejaVuSans-Bold.ttf";
    if (id == "mono") return "DejaVuSansMono.ttf";
    if (id == "condensed") return "DejaVuSansCondensed.ttf";
    if (id == "serif") return "DejaVuSerif.ttf";
    if (id.size() > 4 && id.substr(id.size() - 4) == ".ttf" &&
        id.find('/') == std::string_view::npos)
        return std::string(id);
    return "DejaVuSans.ttf";
}

}  // namespace

std::string fontDirectory() {
    if (const char* d = std::getenv("TALVON_FONT_DIR"); d && *d) return d;
    return "/usr/share/fonts/truetype/dejavu";
}

TextCache::TextCache(SDL_Renderer* renderer, Warn warn)
    : renderer_(renderer), warn_(std::move(warn)), dir_(fontDirectory()) {}

bool TextCache::haveFont() { return font("", 16) != nullptr; }

TTF_Font* TextCache::font(std::string_view id, int size) {
    const std::pair<std::string, int> key{std::string(id), size};
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    std::string file = dir_ + "/" + fontFile(id);
    if (!fileExists(file)) {
        if (!warned_.count(id)) {
            warned_[std::string(id)] = true;
            if (warn_)
                warn_("font file " + file + " not found" +
                      (id.empty() ? "" : " for font \"" + std::string(id) + "\"") +
                      "; using DejaVu Sans");
        }
        file = dir_ + "/DejaVuSans.ttf";
    }
    FontPtr f(TTF_OpenFont(file.c_str(), size));
    if (!f && !warned_.count("\x01")) {
        warned_["\x01"] = true;
        if (warn_) warn_("cannot open " + file + " (" + TTF_GetError() + "); text is not drawn");
    }
    TTF_Font* raw = f.get();
    fonts_[key] = std::move(f);
    return raw;
}

TextTexture TextCache::get(std::string_view fontId, int pixelSize, std::string_view text,
                           int wrapWidth, int align) {
    if (text.empty()) return {};
    const int size = std::clamp(pixelSize, kMinSize, kMaxSize);
    wrapWidth = std::max(0, wrapWidth);
    key_.assign(fontId);
    key_ += '\x1f';
    key_ += std::to_string(size);
    key_ += '\x1f';
    key_ += std::to_string(wrapWidth);
    key_ += '\x1f';
    key_ += std::to_string(align);
    key_ += '\x1f';
    key_.append(text);
    if (auto it = entries_.find(key_); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return {it->second.texture.get(), it->second.width, it->second.height};
    }
    Entry& e = entries_[key_];
    e.lastUsed = frame_;
    TTF_Font* f = font(fontId, size);
    if (!f) return {};
    TTF_SetFontWrappedAlign(f, align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                               : align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                           : TTF_WRAPPED_ALIGN_CENTER);
    const std::string s(text);
    const SDL_Color white{255, 255, 255, 255};
    SurfacePtr surf(
        TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), white, static_cast<Uint32>(wrapWidth)));
    if (!surf) return {};
    e.texture.reset(SDL_CreateTextureFromSurface(renderer_, surf.get()));
    if (!e.texture) return {};
    SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
    e.width = surf->w;
    e.height = surf->h;
    return {e.texture.get(), e.width, e.height};
}

void TextCache::endPicture() {
    std::erase_if(entries_, [&](const auto& kv) { return kv.second.lastUsed != frame_; });
    ++frame_;
}

void TextCache::endFrame() {
    ++frame_;
    if (frame_ % 30 != 0) return;
    std::erase_if(entries_,
                  [&](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
}

}  // namespace tv::sdl
