// Text drawn by the desktop and the in-memory pictures: the lines laid out in one pass give the
// very pixels SDL_ttf's own wrapping gave wherever that was right (every text the bundled scenes
// show, and the shapes of text it has rules for), and a text at the length limit drawn at the
// largest sizes costs work in proportion to its length and memory in proportion to the screen.
#include "platform/sdl/text.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/loader.h"
#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/headless.h"
#include "platform/sdl/camera.h"
#include "platform/sdl/render.h"

namespace tv::sdl {
namespace {

struct Sample {
    std::string font;
    int size;
    std::string text;
    int wrap;
    int align;
    friend auto operator<=>(const Sample&, const Sample&) = default;
};

std::string describe(const Sample& s) {
    std::string t = s.text.size() > 60 ? s.text.substr(0, 60) + "..." : s.text;
    for (char& c : t)
        if (c == '\n') c = '|';
    return "\"" + t + "\" (" + std::to_string(s.text.size()) + " bytes) font \"" + s.font +
           "\" size " + std::to_string(s.size) + " wrap " + std::to_string(s.wrap) + " align " +
           std::to_string(s.align);
}

// Draws what the block shows of itself into a surface as large as the whole block (the screen
// copies it the same way) and reads the alpha back.
class TextPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ttf.ok()) << TTF_GetError();
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        ASSERT_TRUE(renderer) << SDL_GetError();
        cache = std::make_unique<TextCache>(renderer.get(), nullptr);
        if (!cache->haveFont())
            GTEST_SKIP() << "DejaVu Sans is not installed (" << fontDirectory() << ")";
    }
    TTF_Font* font(const std::string& id, int size) {
        const std::string file = fontDirectory() + "/" + fontFile(id);
        auto& f = fonts[{id, size}];
        if (!f) f.reset(TTF_OpenFont(file.c_str(), size));
        return f.get();
    }
    // What SDL_ttf's wrapping made of the text: its alpha, row by row.
    std::vector<Uint8> library(const Sample& s, int& w, int& h) {
        TTF_Font* f = font(s.font, s.size);
        TTF_SetFontWrappedAlign(f, s.align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                                   : s.align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_CENTER);
        SurfacePtr got(TTF_RenderUTF8_Blended_Wrapped(f, s.text.c_str(), {255, 255, 255, 255},
                                                      static_cast<Uint32>(s.wrap)));
        w = h = 0;
        if (!got) return {};
        w = got->w;
        h = got->h;
        return alpha(got.get());
    }
    // What this cache makes of it, copied as it is onto a surface the size of the block.
    std::vector<Uint8> ours(const Sample& s, int& w, int& h) {
        w = h = 0;
        TextBlock* b = cache->block(s.font, s.size, s.text, s.wrap, s.align);
        if (!b) return {};
        SurfacePtr into(SDL_CreateRGBSurfaceWithFormat(0, b->width(), b->height(), 32,
                                                       SDL_PIXELFORMAT_ARGB8888));
        RendererPtr r(into ? SDL_CreateSoftwareRenderer(into.get()) : nullptr);
        if (!r) return {};
        TextCache own(r.get(), nullptr);
        b = own.block(s.font, s.size, s.text, s.wrap, s.align);
        w = b->width();
        h = b->height();
        const TextTexture t = own.texture(*b, {0, 0, w, h});
        if (!t.texture) return {};
        SDL_SetRenderDrawColor(r.get(), 0, 0, 0, 0);
        SDL_RenderClear(r.get());
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
        const SDL_Rect dst{t.x, t.y, t.width, t.height};
        SDL_RenderCopy(r.get(), t.texture, nullptr, &dst);
        SDL_RenderFlush(r.get());
        return alpha(into.get());
    }
    static std::vector<Uint8> alpha(SDL_Surface* s) {
        SurfacePtr argb(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
        std::vector<Uint8> out(static_cast<std::size_t>(s->w) * s->h);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                out[static_cast<std::size_t>(y) * s->w + x] = static_cast<Uint8>(
                    static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x] >> 24);
        return out;
    }
    void expectSame(const Sample& s) {
        SCOPED_TRACE(describe(s));
        int lw = 0, lh = 0, ow = 0, oh = 0;
        const std::vector<Uint8> theirs = library(s, lw, lh), mine = ours(s, ow, oh);
        ASSERT_EQ(ow, lw);
        ASSERT_EQ(oh, lh);
        std::size_t differ = 0, first = 0;
        for (std::size_t i = 0; i < mine.size(); ++i)
            if (mine[i] != theirs[i] && !differ++) first = i;
        EXPECT_EQ(differ, 0u) << "first at x " << (lw ? first % lw : 0) << " y "
                              << (lw ? first / lw : 0);
    }

    TtfInit ttf;
    SurfacePtr surface;
    RendererPtr renderer;
    std::unique_ptr<TextCache> cache;
    std::map<std::pair<std::string, int>, FontPtr> fonts;
};

TEST_F(TextPixels, TheShapesOfTextTheWrappingHasRulesForDrawAsTheLibraryDrewThem) {
    const std::string para =
        "The Varn armada has crossed the river valleys of Talvon. Break their escort wings, then "
        "bring down the flagship before it reaches the citadel walls.";
    std::string longPara;
    while (longPara.size() + para.size() + 1 < kMaxSceneText) longPara += para + " ";
    const std::vector<std::pair<std::string, int>> texts = {
        {"Score: 120", 0},
        {para, 300},
        {para, 120},
        {"line one\nline two\n\nline four after an empty one", 0},
        {"line one\nline two\n\nline four after an empty one", 200},
        {"ends in a break\n", 0},
        {"windows\r\nline ends\r\n", 250},
        {"tabs\tand  two  spaces   and trailing   ", 90},
        {"Averyveryverylongwordwithnospacesatallthatmustbecutsomewhere", 100},
        {"a b", 1},  // narrower than one letter: a letter a line
        {"Ärger über Öl: déjà vu, naïve façade", 150},
        {"\xEF\xBB\xBF"
         "byte order mark, \xC3 broken \xE2\x82 bytes \xFF here",
         140},
        {"AV WA To Ty fi fl ffi", 60},  // kerning and ligatures at the cut
        {longPara, 420},
    };
    for (const auto& [text, wrap] : texts)
        for (int align : {-1, 0, 1})
            for (int size : {16, 31}) expectSame({"", size, text, wrap, align});
    expectSame({"bold", 40, para, 500, 0});
}

// Every label, button and world text the bundled scenes draw in their first seconds, as drawn.
TEST_F(TextPixels, EveryTextTheBundledScenesShowDrawsAsTheLibraryDrewIt) {
    std::set<Sample> seen;
    const BuildList builds = BuildList::bundled();
    for (int n = 0; n < static_cast<int>(builds.files.size()); ++n) {
        if (builds.path(n).empty()) continue;
        HeadlessAds ads;
        Services sv;
        sv.ads = &ads;
        Game g(gameRegistry(), builds, sv, std::make_unique<MemorySettingsStorage>());
        ASSERT_TRUE(g.loadScene(n)) << n;
        Autopilot pilot;
        for (int frame = 0; frame < 150 && g.scene().buildNumber() == n; ++frame) {
            const std::string press = pilot.decide(g, g.input);
            g.logic(1.0f / 60);
            g.guiPass(960, 540, {}, press);
            for (const GuiElement& e : g.gui.elements()) {
                if (e.kind == GuiElement::Kind::Texture || e.shownText().empty()) continue;
                const int a = static_cast<int>(e.style.align) % 3 - 1;
                seen.insert({e.font, e.fontSize > 0 ? e.fontSize : kDefaultGuiFontSize,
                             e.shownText(), static_cast<int>(e.rect.w), a});
            }
            for (std::uint32_t slot : g.scene().order()) {
                const Entity* e = g.scene().at(slot);
                if (!e || !e->hasText || e->text.empty()) continue;
                const float px = WorldView{960, 540}.pixelsPerUnit() * 1.2f *
                                 std::fabs(e->lossyScale().y);  // as the world draws it
                seen.insert({"", static_cast<int>(std::lround(px)), e->text, 0, 0});
            }
        }
    }
    ASSERT_GT(seen.size(), 20u);
    for (const Sample& s : seen) expectSame(s);
}

// A text at the length limit in the shapes that made the library's wrapping slow (thousands of
// lines) or huge (one line a million pixels long), at the largest sizes, drawn on a 960 x 540
// screen: the work grows with the text, the textures with the screen, and it still shows.
struct Pathological {
    const char* what;
    std::string text;
    int size;
    float rectWidth;  // 0: a world text
};

void PrintTo(const Pathological& c, std::ostream* os) { *os << c.what; }

class PathologicalText : public ::testing::TestWithParam<Pathological> {};

std::string repeated(const std::string& unit, std::size_t bytes) {
    std::string s;
    while (s.size() + unit.size() <= bytes) s += unit;
    return s;
}

// Draws the case three frames in a child under an address-space cap of what it has now plus
// 160 MiB (the library's wrapping asked for gigabytes here); 0 when it held and the text shows.
int drawCapped(const Pathological& c) {
    TtfInit ttf;
    SurfacePtr screen(SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_ARGB8888));
    RendererPtr r(SDL_CreateSoftwareRenderer(screen.get()));
    TextureCache textures(r.get(), nullptr);
    TextCache text(r.get(), nullptr);
    if (!text.haveFont()) return 0;
    long vm = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &vm) != 1) vm = 0;
        std::fclose(f);
    }
    const rlimit cap{static_cast<rlim_t>(vm) * 4096 + (160u << 20),
                     static_cast<rlim_t>(vm) * 4096 + (160u << 20)};
    if (vm <= 0 || setrlimit(RLIMIT_AS, &cap) != 0) return 3;
    GuiElement e;
    e.kind = GuiElement::Kind::Label;
    e.text = c.text;
    e.fontSize = c.size;
    e.rect = {0, 0, c.rectWidth, 540};
    e.style.align = TextAlign::UpperLeft;
    Game g(gameRegistry(), BuildList{});
    if (c.rectWidth <= 0) {
        Entity& t = g.scene().create(false);
        t.hasText = true;
        t.text = c.text;
        t.localPosition = {0, 0, 0};
        t.localScale = {1000, 1000, 1};
    }
    for (int frame = 0; frame < 3; ++frame) {
        SDL_SetRenderDrawColor(r.get(), 0, 0, 0, 255);
        SDL_RenderClear(r.get());
        if (c.rectWidth > 0) {
            GuiRenderer gui(r.get(), textures, text);
            gui.draw({e});
        } else {
            WorldRenderer world(r.get(), textures, text);
            world.draw(g.scene(), 960, 540);
        }
        text.endFrame();
    }
    SDL_RenderFlush(r.get());
    // it shows: a good share of the screen is lit
    int lit = 0;
    for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 960; ++x)
            lit += (static_cast<const Uint32*>(screen->pixels)[y * screen->pitch / 4 + x] & 0xFF) >
                   128;
    if (lit < 960 * 540 / 50) return 4;
    if (text.cachedPixels() > 2u * 960 * 540 + TextCache::kWholeBlockPixels) return 5;
    // work: every byte of the text shaped a handful of times at most
    if (text.shapedBytes() > 16 * c.text.size() + 4096) return 6;
    return 0;
}

TEST_P(PathologicalText, DrawsInWorkByItsLengthAndMemoryByTheScreen) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space cap does not hold under AddressSanitizer";
#endif
    const Pathological& c = GetParam();
    EXPECT_EXIT(std::_Exit(drawCapped(c)), ::testing::ExitedWithCode(0), "")
        << c.what << " (exit 3: no cap, 4: too little shown, 5: too many texture pixels, 6: "
        << "too much shaping)";
}

INSTANTIATE_TEST_SUITE_P(
    AtTheLengthLimit, PathologicalText,
    ::testing::Values(Pathological{"a label wrapped into thousands of lines",
                                   repeated("W ", kMaxSceneText), 400, 400},
                      Pathological{"a label of the most lines, each as long as they may be",
                                   repeated(std::string(63, 'W') + "\n", kMaxSceneText), 400, 1e6f},
                      Pathological{"one world text line", std::string(kMaxSceneText, 'W'), 400, 0}),
    [](const auto& i) { return std::to_string(i.index); });

}  // namespace
}  // namespace tv::sdl
