// Text with SDL2_ttf: fonts by skin font id and pixel size, and rendered strings kept as textures
// while they are in use (white, tinted when drawn).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/sdl/handles.h"

namespace tv::sdl {

// Folder of the DejaVu fonts (fonts-dejavu-core); TALVON_FONT_DIR overrides it.
std::string fontDirectory();

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

class TextCache {
public:
    using Warn = std::function<void(const std::string&)>;
    TextCache(SDL_Renderer* renderer, Warn warn);

    // The text at `pixelSize`, wrapped at `wrapWidth` pixels (0: only at line breaks), aligned
    // line by line (-1 left, 0 centre, 1 right). Empty when there is nothing to draw or no font.
    TextTexture get(std::string_view font, int pixelSize, std::string_view text, int wrapWidth,
                    int align);
    // Ends a rendered frame: strings unused for a while are dropped (the score changes often).
    void endFrame();
    // Ends a picture drawn in memory: the strings it did not use go (the score is new in each).
    void endPicture();
    bool haveFont();

private:
    TTF_Font* font(std::string_view id, int size);
    struct Entry {
        TexturePtr texture;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    Warn warn_;
    std::string dir_;
    std::map<std::pair<std::string, int>, FontPtr> fonts_;
    std::map<std::string, bool, std::less<>> warned_;
    std::unordered_map<std::string, Entry> entries_;
    std::uint64_t frame_ = 0;
    std::string key_;
};

}  // namespace tv::sdl
