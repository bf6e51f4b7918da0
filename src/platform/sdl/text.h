// Text with SDL2_ttf: fonts by skin font id and pixel size, strings laid out into lines in one
// pass and drawn line by line, only as much of them as can be seen, kept as textures while they
// are in use (white, tinted when drawn).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sdl/handles.h"

namespace tv::sdl {

// Folder of the DejaVu fonts (fonts-dejavu-core); TALVON_FONT_DIR overrides it.
std::string fontDirectory();
// The file of a skin font id in that folder ("bold", "mono", "condensed", "serif", a .ttf file
// name; anything else is DejaVu Sans).
std::string fontFile(std::string_view id);

// A string laid out at one font and size: its lines and the size of the block they make, the
// same lines and block SDL_ttf's own wrapping makes. No pixels until a part of it is drawn.
class TextBlock {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t lineCount() const { return lines_.size(); }

private:
    friend class TextCache;
    struct Line {
        std::uint32_t begin = 0, length = 0;  // bytes of the text
        int width = 0, height = 0;            // of the line drawn on its own
    };
    std::string_view text_;  // the cache key's own copy
    TTF_Font* font_ = nullptr;
    int size_ = 0, align_ = 0, lineSkip_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<Line> lines_;
    TexturePtr texture_;
    SDL_Rect covers_{};  // the part of the block the texture holds
    std::uint64_t lastUsed_ = 0;
};

// What to copy for a visible part of a block: the texture and where it lies in the block.
struct TextTexture {
    SDL_Texture* texture = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
};

class TextCache {
public:
    using Warn = std::function<void(const std::string&)>;
    TextCache(SDL_Renderer* renderer, Warn warn);

    // The text at `pixelSize`, wrapped at `wrapWidth` pixels (0: only at line breaks), aligned
    // line by line (-1 left, 0 centre, 1 right). Null when there is nothing to draw or no font.
    // Laying out costs time in proportion to the text's length, whatever its shape.
    TextBlock* block(std::string_view font, int pixelSize, std::string_view text, int wrapWidth,
                     int align);
    // The pixels of `visible` (in the block's own coordinates) of a block from block(): a small
    // block is drawn whole once; of a big one only the lines and parts of lines that show, so
    // neither time nor memory follow a text that reaches far off the screen.
    TextTexture texture(TextBlock& block, SDL_Rect visible);
    // Ends a rendered frame: strings unused for a while are dropped (the score changes often).
    void endFrame();
    // Ends a picture drawn in memory: the strings it did not use go (the score is new in each).
    void endPicture();
    bool haveFont();
    // Pixels held in cached textures (the budget below bounds them).
    std::size_t cachedPixels() const { return cachedPixels_; }
    // Bytes of text handed to the font library to measure or draw so far: what the time to lay
    // out and draw text follows.
    std::size_t shapedBytes() const { return shaped_; }

    // A block up to this many pixels is drawn whole (it may move without being drawn again).
    static constexpr std::size_t kWholeBlockPixels = 1u << 22;
    // A line up to this many pixels is drawn whole even where only a part of it shows.
    static constexpr std::size_t kWholeLinePixels = 1u << 22;
    // Cached textures hold at most this many pixels; past it, what this frame did not use goes,
    // and what still does not fit is drawn from a texture kept only until the next one.
    static constexpr std::size_t kCachePixels = 1u << 25;

private:
    TTF_Font* font(std::string_view id, int size);
    int advance(TTF_Font* f, int size, std::uint32_t codePoint);
    bool layOut(TextBlock& b, int wrapWidth);
    int fitCount(const TextBlock& b, std::size_t pos, int wrapWidth);
    SurfacePtr renderPart(const TextBlock& b, SDL_Rect part);
    void drop(TextBlock& b);
    template <class Pred>
    void dropEntries(Pred unused);

    SDL_Renderer* renderer_;
    Warn warn_;
    std::string dir_;
    std::map<std::pair<std::string, int>, FontPtr> fonts_;
    std::map<std::string, bool, std::less<>> warned_;
    std::unordered_map<std::string, TextBlock> entries_;
    std::map<std::pair<TTF_Font*, std::uint32_t>, int> advances_;
    std::uint64_t frame_ = 0;
    std::size_t cachedPixels_ = 0;
    std::size_t shaped_ = 0;
    int maxTextureW_ = 0, maxTextureH_ = 0;  // 0: no limit
    TexturePtr transient_;
    std::string key_, scratch_;
};

}  // namespace tv::sdl
