/*
 * Lays strings out into blocks of lines and turns the blocks into textures, keeping both between
 * frames. A string is first looked up or laid out, which opens its font, splits it into lines and
 * measures them; pixels are drawn only when a texture for a visible part is asked for. Both steps
 * stamp the block with the current frame number, and the sweeps at the end of a frame or picture
 * go by that stamp. A running count of cached pixels bounds the textures held, so each change of a
 * block's texture has to keep it in step.
 */
#include "platform/sdl/text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

namespace tv::sdl {

namespace {

constexpr int kMinSize = 1, kMaxSize = 512;
constexpr std::uint64_t kKeepFrames = 120;
constexpr std::uint32_t kReplacement = 0xFFFD, kByteOrderMark = 0xFEFF;
// Code points measured past the point a line's fit is read at, so the shaping of what follows
// (kerning, ligatures) is the same as in the whole text.
constexpr std::size_t kShapingMargin = 8;

bool fileExists(const std::string& p) {
    struct stat st {};
    // Only a regular file counts; a directory of that name is treated as not found.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The code point at `i` read as SDL_ttf reads it (a bad sequence is U+FFFD and takes the bytes
// before the first that does not continue it), and `i` moved past it.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& i) {
    // The caller makes sure that `i` is inside the string, since the first byte is read without a
    // check. The bytes C3 A9 give 3 from the lead byte, then (3 << 6) | 0x29 = 0xE9.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i++);
    int more = 0;
    std::uint32_t c = kReplacement;
    if (b < 0x80) c = b;
    else if ((b & 0xE0) == 0xC0) c = b & 0x1F, more = 1;
    else if ((b & 0xF0) == 0xE0) c = b & 0x0F, more = 2;
    else if ((b & 0xF8) == 0xF0) c = b & 0x07, more = 3;
    else if ((b & 0xFC) == 0xF8) c = b & 0x03, more = 4;
    else if ((b & 0xFE) == 0xFC) c = b & 0x01, more = 5;
    bool cut = false;
    for (; more > 0 && i < s.size(); --more) {
        if ((byte(i) & 0xC0) != 0x80) {
            c = kReplacement;  // the byte that broke it starts the next one
            more = 0;
            break;
        }
        c = (c << 6) | (byte(i++) & 0x3F);
    }
    // Bytes are still owed here only when the string ended inside a sequence; a sequence broken by
    // a wrong byte has set `more` to 0 and `c` to the replacement already.
    if (more > 0) cut = true;
    if (cut || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF)
        c = kReplacement;
    return c;
}

bool isBreak(std::uint32_t c, bool wrapping) {
    // Without wrapping only a newline ends a line; spaces, tabs and carriage returns stay inside
    // it.
    return wrapping ? c == ' ' || c == '\t' || c == '\r' || c == '\n' : c == '\n';
}

// ORs the coverage of a line drawn on its own into the block's pixels at (dx, dy): what drawing
// the line straight into the block does, glyph over glyph.
void orCoverage(const SDL_Surface& line, SDL_Surface& into, int dx, int dy) {
    // Clips the line to the block on all four sides: with dx = -3 the copy starts at source column
    // 3, which lands in column 0. Only the alpha byte is ORed, so the colour already in the block
    // stays.
    const int x0 = std::max(0, -dx), y0 = std::max(0, -dy);
    const int x1 = std::min(line.w, into.w - dx), y1 = std::min(line.h, into.h - dy);
    for (int y = y0; y < y1; ++y) {
        const auto* src = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(line.pixels) + static_cast<std::ptrdiff_t>(y) * line.pitch);
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(into.pixels) +
                                              static_cast<std::ptrdiff_t>(y + dy) * into.pitch);
        for (int x = x0; x < x1; ++x) dst[x + dx] |= src[x] & 0xFF000000u;
    }
}

std::size_t area(const SDL_Rect& r) {
    // Widened before multiplying, so a large rectangle does not overflow an int; a negative side
    // counts as 0.
    return static_cast<std::size_t>(std::max(0, r.w)) * static_cast<std::size_t>(std::max(0, r.h));
}

bool inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

std::string fontFile(std::string_view id) {
    if (id == "bold") return "DejaVuSans-Bold.ttf";
    if (id == "mono") return "DejaVuSansMono.ttf";
    if (id == "condensed") return "DejaVuSansCondensed.ttf";
    if (id == "serif") return "DejaVuSerif.ttf";
    // Another name is taken as a file in the font directory only if it ends in .ttf, has something
    // before that and holds no slash; everything else gets the default font.
    if (id.size() > 4 && id.substr(id.size() - 4) == ".ttf" &&
        id.find('/') == std::string_view::npos)
        return std::string(id);
    return "DejaVuSans.ttf";
}

std::string fontDirectory() {
    if (const char* d = std::getenv("TALVON_FONT_DIR"); d && *d) return d;
    return "/usr/share/fonts/truetype/dejavu";
}

TextCache::TextCache(SDL_Renderer* renderer, Warn warn)
    : renderer_(renderer), warn_(std::move(warn)), dir_(fontDirectory()) {
    // Limits that stay at 0 or below are read as no limit when a texture is made.
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        maxTextureW_ = info.max_texture_width;
        maxTextureH_ = info.max_texture_height;
    }
}

bool TextCache::haveFont() { return font("", 16) != nullptr; }

TTF_Font* TextCache::font(std::string_view id, int size) {
    const std::pair<std::string, int> key{std::string(id), size};
    // A font that failed to open is found here too, as a null pointer, so the file is not tried
    // again for the same id and size.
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
    // One key serves all fonts that fail to open, so this warning is given once, while a missing
    // file is reported once for each id.
    if (!f && !warned_.count("\x01")) {
        warned_["\x01"] = true;
        if (warn_) warn_("cannot open " + file + " (" + TTF_GetError() + "); text is not drawn");
    }
    TTF_Font* raw = f.get();
    fonts_[key] = std::move(f);
    return raw;
}

int TextCache::advance(TTF_Font* f, int size, std::uint32_t c) {
    // Looked up once per font and code point. A glyph without metrics counts as half the font
    // size, and a negative advance as 0, so a summed width never shrinks.
    auto [it, fresh] = advances_.try_emplace({f, c}, 0);
    if (fresh) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        it->second = TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &adv) == 0
                         ? std::max(0, adv)
                         : size / 2;
    }
    return it->second;
}

// How many glyphs from `pos` on fit `wrapWidth`, as SDL_ttf measures the whole rest of the text,
// but measured over a window a little longer than the line: the glyph advances guess its end,
// and the window doubles until the fit ends well inside it (or at a line break inside it).
int TextCache::fitCount(const TextBlock& b, std::size_t pos, int wrapWidth) {
    const std::string_view rest = b.text_.substr(pos);
    std::size_t want = 0;
    {
        long long sum = 0;
        std::size_t i = 0;
        // Takes glyphs until the sum passes the width: at 10 pixels each and a width of 100 it
        // stops at 11, which makes a window of 19 with the margin. A measured fit of 10 then lies
        // 8 or more before the end and is accepted at once.
        while (i < rest.size() && sum <= wrapWidth) {
            const std::uint32_t c = nextCodePoint(rest, i);
            ++want;
            if (c == '\n' || c == '\r') break;
            sum += advance(b.font_, b.size_, c);
        }
    }
    want += kShapingMargin;
    for (;;) {
        std::size_t bytes = 0, points = 0, lineBreakAt = std::string_view::npos;
        while (bytes < rest.size() && points < want) {
            const std::uint32_t c = nextCodePoint(rest, bytes);
            if ((c == '\n' || c == '\r') && lineBreakAt == std::string_view::npos) {
                lineBreakAt = points;
                // Nothing after a line break can change this line's fit, so the window is cut to
                // the break and the margin after it.
                want = std::min(want, points + 1 + kShapingMargin);
            }
            ++points;
        }
        const bool whole = bytes >= rest.size();
        scratch_.assign(rest.substr(0, bytes));
        shaped_ += bytes;
        int extent = 0, count = 0;
        // -1 makes the whole layout fail; a fit of 0 is a valid answer, which the caller raises to
        // 1.
        if (TTF_MeasureUTF8(b.font_, scratch_.c_str(), wrapWidth, &extent, &count) != 0) return -1;
        const auto n = static_cast<std::size_t>(std::max(0, count));
        // past the line break the line ends there whatever the count
        if (whole || n + kShapingMargin <= points ||
            (lineBreakAt != std::string_view::npos && n > lineBreakAt))
            return count;
        want *= 2;
    }
}

bool TextCache::layOut(TextBlock& b, int wrapWidth) {
    int fullW = 0, fullH = 0;
    scratch_.assign(b.text_);
    // shaped_ adds up the bytes handed to SDL_ttf for measuring or drawing whole strings; single
    // glyph advances are not counted.
    shaped_ += scratch_.size();
    if (TTF_SizeUTF8(b.font_, scratch_.c_str(), &fullW, &fullH) != 0 || fullW == 0) return false;
    const std::string_view text = b.text_;
    const bool wrapping = wrapWidth > 0;
    std::size_t pos = 0;
    do {
        // one line: up to a line break, or as many characters as fit, cut back to the last
        // space or tab when there is one (the way SDL_ttf wraps)
        int maxCount = 0;
        if (wrapping) {
            maxCount = fitCount(b, pos, wrapWidth);
            if (maxCount < 0) return false;
            // At least one character per line, however narrow the width, or `pos` would stand
            // still and the loop would not end.
            if (maxCount == 0) maxCount = 1;
        }
        std::size_t i = pos, lastBreak = std::string_view::npos, end = std::string_view::npos;
        int chars = 0;
        while (i < text.size()) {
            const std::size_t at = i;
            const std::uint32_t c = nextCodePoint(text, i);
            // A byte order mark stays in the line's bytes but is not counted as one of the
            // characters that fit.
            if (c == kByteOrderMark) continue;
            ++chars;
            if (isBreak(c, wrapping)) {
                // The position after the break character, so the next line starts behind it.
                lastBreak = i;
                if (c == '\n' || c == '\r') {
                    end = at;
                    break;
                }
            }
            // Without wrapping maxCount is 0, which `chars` never equals here, so the line runs to
            // a newline or the end.
            if (chars == maxCount) break;
        }
        // With "hello world" and a fit of 8 the scan stops inside "world" and goes back to 6, so
        // the first line is "hello " and the next starts at the w. When the scan reached the end
        // of the text, the rest fits and is not cut back.
        if (lastBreak != std::string_view::npos && i < text.size()) i = lastBreak;
        if (end == std::string_view::npos || end > i) end = i;
        b.lines_.push_back(
            {static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(end - pos)});
        pos = i;
    } while (pos < text.size());
    int widest = 0;
    for (TextBlock::Line& l : b.lines_) {
        scratch_.assign(text.substr(l.begin, l.length));
        shaped_ += l.length;
        if (TTF_SizeUTF8(b.font_, scratch_.c_str(), &l.width, &l.height) != 0) l.width = 0;
        widest = std::max(widest, l.width);
    }
    b.lineSkip_ = TTF_FontLineSkip(b.font_);
    // A wrapped block takes the full wrap width, which gives centred and right-aligned lines their
    // room; only a single left-aligned line shrinks to its text.
    if (!wrapping) b.width_ = b.lines_.size() > 1 ? widest : fullW;
    else if (b.lines_.size() <= 1 && b.align_ < 0) b.width_ = std::min(wrapWidth, fullW);
    else b.width_ = wrapWidth;
    // With a full height and a line skip of 19, three lines make 19 + 2 * 19 = 57. The sum is done
    // in long long so that the limit below is tested before it is narrowed to int.
    const long long h =
        std::max(fullH, b.lineSkip_) +
        static_cast<long long>(b.lineSkip_) * static_cast<long long>(b.lines_.size() - 1);
    if (b.width_ <= 0 || h <= 0 || h > (1 << 30)) return false;
    b.height_ = static_cast<int>(h);
    return true;
}

TextBlock* TextCache::block(std::string_view fontId, int pixelSize, std::string_view text,
                            int wrapWidth, int align) {
    text = text.substr(0, text.find('\0'));  // what a C string of it holds
    if (text.empty()) return nullptr;
    const int size = std::clamp(pixelSize, kMinSize, kMaxSize);
    wrapWidth = std::max(0, wrapWidth);
    align = std::clamp(align, -1, 1);
    // Everything that changes the layout goes into the key, and the text comes last, so that the
    // block can view it there.
    key_.assign(fontId);
    key_ += '\x1f';
    key_ += std::to_string(size);
    key_ += '\x1f';
    key_ += std::to_string(wrapWidth);
    key_ += '\x1f';
    key_ += std::to_string(align);
    key_ += '\x1f';
    const std::size_t head = key_.size();
    key_.append(text);
    if (auto it = entries_.find(key_); it != entries_.end()) {
        it->second.lastUsed_ = frame_;
        // A width of 0 marks a text that could not be laid out; the entry is kept so that the work
        // is not repeated on each request.
        return it->second.width_ > 0 ? &it->second : nullptr;
    }
    auto [it, fresh] = entries_.try_emplace(key_);
    TextBlock& b = it->second;
    b.lastUsed_ = frame_;
    // The text is a view into the map's own key, not a copy, so it lives exactly as long as the
    // entry.
    b.text_ = std::string_view(it->first).substr(head);
    b.size_ = size;
    b.align_ = align;
    b.font_ = font(fontId, size);
    if (!b.font_ || !layOut(b, wrapWidth)) {
        b.width_ = b.height_ = 0;
        b.lines_.clear();
        return nullptr;
    }
    return &b;
}

// The lines of the block that cross `part`, each drawn on its own and laid into the part where
// SDL_ttf's wrapping would draw it. A line too big to draw whole that reaches out of the part is
// drawn from the characters around the part only, placed by their advances.
SurfacePtr TextCache::renderPart(const TextBlock& b, SDL_Rect part) {
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    // Transparent white: the lines add only alpha to it, so each pixel keeps white as its colour.
    SDL_FillRect(out.get(), nullptr, 0x00FFFFFFu);
    const SDL_Color white{255, 255, 255, 255};
    const int skip = b.lineSkip_;
    // lines above the part end before it: start at the first that can reach it
    std::size_t first = 0;
    if (skip > 0 && part.y > 0) {
        int tallest = 0;
        for (const TextBlock::Line& l : b.lines_) tallest = std::max(tallest, l.height);
        const long long from = (static_cast<long long>(part.y) - tallest) / skip;
        first = static_cast<std::size_t>(std::max(0LL, from));
    }
    for (std::size_t i = first; i < b.lines_.size(); ++i) {
        const TextBlock::Line& l = b.lines_[i];
        const long long top = static_cast<long long>(i) * skip;
        if (top >= part.y + part.h) break;
        if (l.width <= 0 || top + l.height <= part.y) continue;
        // In a block 200 wide, a line of 50 starts at 75 when centred and at 150 when aligned
        // right.
        const int offset = b.align_ > 0    ? b.width_ - l.width
                           : b.align_ == 0 ? b.width_ / 2 - l.width / 2
                                           : 0;
        if (offset >= part.x + part.w || offset + l.width <= part.x) continue;
        std::string_view line = b.text_.substr(l.begin, l.length);
        int x = offset;
        const bool reachesOut = offset < part.x || offset + l.width > part.x + part.w;
        if (reachesOut && static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height) >
                              kWholeLinePixels) {
            // Two font sizes are added on both sides, so glyphs that reach beyond their advances
            // near the edge are still drawn.
            const long long margin = 2LL * b.size_;
            const long long from = part.x - offset - margin, to = part.x + part.w - offset + margin;
            long long pen = 0, penFrom = 0;
            std::size_t k = 0, begin = 0, end = line.size();
            while (k < line.size()) {
                const std::size_t at = k;
                const int adv = advance(b.font_, b.size_, nextCodePoint(line, k));
                // Moves the start past each character that ends at or before `from`, and remembers
                // the pen there. With advances of 10 and `from` at 95, nine characters are left
                // out and drawing starts at 90.
                if (pen + adv <= from) begin = k, penFrom = pen + adv;
                if (pen >= to) {
                    end = at;
                    break;
                }
                pen += adv;
            }
            if (begin >= end) continue;
            line = line.substr(begin, end - begin);
            x = offset + static_cast<int>(penFrom);
        }
        scratch_.assign(line);
        shaped_ += line.size();
        SurfacePtr drawn(TTF_RenderUTF8_Blended(b.font_, scratch_.c_str(), white));
        // A line that cannot be drawn is left out, and the others still go into the part.
        if (!drawn) continue;
        if (SDL_LockSurface(drawn.get()) != 0) continue;
        orCoverage(*drawn, *out, x - part.x, static_cast<int>(top) - part.y);
        SDL_UnlockSurface(drawn.get());
    }
    return out;
}

void TextCache::drop(TextBlock& b) {
    // Takes off the same area that was added when the texture was stored, so covers_ must not
    // change while a texture is held. The layout stays, and a later request draws the pixels
    // again.
    if (b.texture_) cachedPixels_ -= area(b.covers_);
    b.texture_.reset();
    b.covers_ = {};
}

TextTexture TextCache::texture(TextBlock& b, SDL_Rect visible) {
    const SDL_Rect whole{0, 0, b.width_, b.height_};
    SDL_Rect seen{};
    if (!SDL_IntersectRect(&visible, &whole, &seen)) return {};
    b.lastUsed_ = frame_;
    // The texture may cover more than is asked for, so the result carries the covered rectangle
    // for the caller to place it by.
    if (b.texture_ && inside(seen, b.covers_))
        return {b.texture_.get(), b.covers_.x, b.covers_.y, b.covers_.w, b.covers_.h};
    // Dropped before the new part is counted, so the budget test below does not include the
    // block's old texture.
    drop(b);
    const bool fitsTexture = (maxTextureW_ <= 0 || whole.w <= maxTextureW_) &&
                             (maxTextureH_ <= 0 || whole.h <= maxTextureH_);
    // A small block is drawn whole, so it can move across the screen edge without being drawn
    // again; a large one, or one beyond the renderer's texture limits, gets only the part now
    // visible.
    const SDL_Rect part = area(whole) <= kWholeBlockPixels && fitsTexture ? whole : seen;
    SurfacePtr pixels = renderPart(b, part);
    if (!pixels) return {};
    TexturePtr t(SDL_CreateTextureFromSurface(renderer_, pixels.get()));
    if (!t) return {};
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    // Over the budget, blocks not asked for in this frame lose their textures; those used in it
    // keep theirs, since their pointers have been handed out for this frame's drawing.
    if (cachedPixels_ + area(part) > kCachePixels)
        for (auto& [key, other] : entries_)
            if (other.lastUsed_ != frame_) drop(other);
    // Still too large beside this frame's own textures: the new one is neither stored in the block
    // nor counted, so the next request for it draws it again.
    if (cachedPixels_ + area(part) > kCachePixels) {
        // kept until the next such texture: the renderer may still be copying from it
        transient_ = std::move(t);
        return {transient_.get(), part.x, part.y, part.w, part.h};
    }
    b.texture_ = std::move(t);
    b.covers_ = part;
    cachedPixels_ += area(part);
    return {b.texture_.get(), part.x, part.y, part.w, part.h};
}

template <class Pred>
void TextCache::dropEntries(Pred unused) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!unused(it->second)) {
            ++it;
            continue;
        }
        // The pixels have to be given back to the count before the entry goes, because erasing
        // alone would leave them counted.
        drop(it->second);
        it = entries_.erase(it);
    }
}

void TextCache::endPicture() {
    // The test comes before the counter moves, so only blocks used since the last step of the
    // counter stay.
    dropEntries([&](const TextBlock& b) { return b.lastUsed_ != frame_; });
    ++frame_;
}

void TextCache::endFrame() {
    ++frame_;
    // Sweeps on every 30th frame only. A block last used in frame 10 is 110 frames old at 120 and
    // stays; at 150 it is 140 old and goes.
    if (frame_ % 30 != 0) return;
    dropEntries([&](const TextBlock& b) { return frame_ - b.lastUsed_ > kKeepFrames; });
}

}  // namespace tv::sdl
