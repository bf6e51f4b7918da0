// Drawing through SDL's software renderer into a memory surface (no window): where sprites land,
// their order, tint, sheet cells and rotation, batching, and the GUI's depth order and text.
#include "platform/sdl/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../../engine/test_support.h"
#include "game/register.h"

namespace tv::sdl {
namespace {

struct Rgba {
    int r, g, b, a;
};

Picture solid(int w, int h, float worldW, float worldH, std::uint32_t rgba = 0xFFFFFFFFu) {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(static_cast<std::size_t>(w * h), rgba);
    p.worldWidth = worldW;
    p.worldHeight = worldH;
    return p;
}

// A 2 x 2 sheet of 2 x 2-pixel cells: red, green on the top row; blue, yellow below.
Picture sheet() {
    Picture p = solid(4, 4, 4, 4);
    const std::uint32_t cells[2][2] = {{0xFF0000FFu, 0x00FF00FFu}, {0x0000FFFFu, 0xFFFF00FFu}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            p.rgba[static_cast<std::size_t>(y * 4 + x)] = cells[y / 2][x / 2];
    p.cellsX = p.cellsY = 2;
    return p;
}

class Canvas : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
    void prepare() {
        ASSERT_TRUE(surface) << SDL_GetError();
        ASSERT_TRUE(renderer) << SDL_GetError();
        textures.add("white", solid(4, 4, 2, 2));
        textures.add("bar", solid(8, 2, 4, 1));
        textures.add("cells", sheet());
    }
    FrameStats drawWorld(const std::string& entities) {
        g.load(R"({"entities": [)" + entities + "]}");
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer.get());
        return world.draw(g->scene(), 960, 540);
    }
    Rgba at(float x, float y) {
        const PixelPoint p = WorldView{960, 540}.toPixel(x, y);
        return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    Rgba pixel(int x, int y) {
        Uint8 px[4] = {};
        const SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(renderer.get(), &r, SDL_PIXELFORMAT_RGBA32, px, 4);
        return {px[0], px[1], px[2], px[3]};
    }

    TtfInit ttf;
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_RGBA32)};
    RendererPtr renderer{surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr};
    TextureCache textures{renderer.get(), nullptr};
    TextCache text{renderer.get(), nullptr};
    WorldRenderer world{renderer.get(), textures, text};
    GuiRenderer gui{renderer.get(), textures, text};
    test::TestGame g{gameRegistry()};
};

// The world is drawn two ways: through copies resampled to the drawn size (what the software
// renderer uses) and through scaled geometry (what hardware renderers use). Both must agree.
std::string wayName(const ::testing::TestParamInfo<bool>& i) {
    return i.param ? "resampledCopies" : "scaledGeometry";
}

class World : public Canvas, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        prepare();
        textures.setPixelExact(GetParam());
    }
};

#define EXPECT_RGB(c, R, G, B)     \
    do {                           \
        const Rgba got_ = (c);     \
        EXPECT_NEAR(got_.r, R, 2); \
        EXPECT_NEAR(got_.g, G, 2); \
        EXPECT_NEAR(got_.b, B, 2); \
    } while (0)

TEST_P(World, SpriteIsDrawnAtItsWorldPlaceAndSizeInItsMaterialColour) {
    const FrameStats st =
        drawWorld(R"({"name": "a", "pos": [10, 5], "sprite": "white", "color": [1, 0, 0, 1]},
        {"name": "hidden", "pos": [-10, -5], "sprite": "white", "active": false},
        {"name": "nothing", "pos": [-10, 5]})");
    EXPECT_EQ(st.sprites, 1);
    EXPECT_RGB(at(10, 5), 255, 0, 0);
    EXPECT_RGB(at(10.8f, 5.8f), 255, 0, 0);  // the 2 x 2 square reaches 1 unit out
    EXPECT_RGB(at(11.3f, 5), 0, 0, 0);
    EXPECT_RGB(at(10, 3.7f), 0, 0, 0);
    EXPECT_RGB(at(-10, -5), 0, 0, 0);
}

TEST_P(World, ScaleAndAlphaApply) {
    drawWorld(
        R"({"name": "big", "pos": [0, 0], "scale": [3, 1], "sprite": "white", "color": [1, 1, 1, 0.5]})");
    EXPECT_RGB(at(2.5f, 0), 128, 128, 128);  // 6 units wide now, half covering
    EXPECT_RGB(at(0, 1.3f), 0, 0, 0);
}

struct OrderCase {
    const char* what;
    std::string entities;
    int r, g, b;
};
class DrawOrder : public Canvas, public ::testing::WithParamInterface<std::tuple<OrderCase, bool>> {
protected:
    void SetUp() override {
        prepare();
        textures.setPixelExact(std::get<1>(GetParam()));
    }
};

TEST_P(DrawOrder, ByZThenLayerThenCreation) {
    const OrderCase& c = std::get<0>(GetParam());
    drawWorld(c.entities);
    SCOPED_TRACE(c.what);
    EXPECT_RGB(at(0, 0), c.r, c.g, c.b);
}

INSTANTIATE_TEST_SUITE_P(
    Stacking, DrawOrder,
    ::testing::Combine(
        ::testing::Values(
            OrderCase{
                "later creation in front",
                R"({"name":"r","sprite":"white","color":[1,0,0,1]},{"name":"g","sprite":"white","color":[0,1,0,1]})",
                0, 255, 0},
            OrderCase{
                "higher z in front",
                R"({"name":"r","pos":[0,0,1],"sprite":"white","color":[1,0,0,1]},{"name":"g","sprite":"white","color":[0,1,0,1]})",
                255, 0, 0},
            OrderCase{
                "higher layer in front",
                R"({"name":"r","layer":1,"sprite":"white","color":[1,0,0,1]},{"name":"g","sprite":"white","color":[0,1,0,1]})",
                255, 0, 0},
            OrderCase{
                "z before layer",
                R"({"name":"r","layer":5,"sprite":"white","color":[1,0,0,1]},{"name":"g","pos":[0,0,1],"sprite":"white","color":[0,1,0,1]})",
                0, 255, 0},
            OrderCase{
                "children draw with the world",
                R"({"name":"p","pos":[0,0,2],"children":[{"name":"c","pos":[0,0,-3],"sprite":"white","color":[1,0,0,1]}]},
                     {"name":"g","pos":[0,0,0],"sprite":"white","color":[0,1,0,1]})",
                0, 255, 0}),
        ::testing::Bool()));

struct CellCase {
    int u, v;  // column, row from the top
    int r, g, b;
};
class SheetCells : public Canvas, public ::testing::WithParamInterface<std::tuple<CellCase, bool>> {
protected:
    void SetUp() override {
        prepare();
        textures.setPixelExact(std::get<1>(GetParam()));
    }
};

TEST_P(SheetCells, AnimatorOffsetShowsThatCell) {
    const CellCase& c = std::get<0>(GetParam());
    // the animators' formula: offset (u * w, 1 - h - v * h) with w = h = 1/2
    const float ox = static_cast<float>(c.u) * 0.5f,
                oy = 1.0f - 0.5f - static_cast<float>(c.v) * 0.5f;
    drawWorld(R"({"name":"s","sprite":"cells","textureScale":[0.5,0.5],"textureOffset":[)" +
              std::to_string(ox) + "," + std::to_string(oy) + "]}");
    EXPECT_RGB(at(0, 0), c.r, c.g, c.b);
    EXPECT_RGB(at(1.5f, 1.5f), c.r, c.g, c.b);  // the whole 4 x 4 unit quad shows the one cell
}

INSTANTIATE_TEST_SUITE_P(
    TwoByTwo, SheetCells,
    ::testing::Combine(::testing::Values(CellCase{0, 0, 255, 0, 0}, CellCase{1, 0, 0, 255, 0},
                                         CellCase{0, 1, 0, 0, 255}, CellCase{1, 1, 255, 255, 0}),
                       ::testing::Bool()));

TEST_P(World, RotationTurnsTheSpriteAboutZ) {
    drawWorld(R"({"name":"b","sprite":"bar"})");
    EXPECT_RGB(at(1.5f, 0), 255, 255, 255);
    EXPECT_RGB(at(0, 1.5f), 0, 0, 0);
    drawWorld(R"({"name":"b","rotZ":90,"sprite":"bar"})");
    EXPECT_RGB(at(1.5f, 0), 0, 0, 0);
    EXPECT_RGB(at(0, 1.5f), 255, 255, 255);
}

TEST_P(World, OneDrawCallPerRunOfOneTexture) {
    std::string same, mixed;
    for (int i = 0; i < 50; ++i) {
        const std::string pos =
            R"(,"pos":[)" + std::to_string(i % 10 - 5) + "," + std::to_string(i / 10 - 2) + "]";
        same += std::string(i ? "," : "") + R"({"name":"s)" + std::to_string(i) +
                R"(","sprite":"white")" + pos + "}";
        mixed += std::string(i ? "," : "") + R"({"name":"m)" + std::to_string(i) +
                 R"(","sprite":")" + (i % 2 ? "white" : "bar") + "\"" + pos + "}";
    }
    const FrameStats a = drawWorld(same);
    EXPECT_EQ(a.sprites, 50);
    EXPECT_EQ(a.drawCalls, 1);
    const FrameStats b = drawWorld(mixed);
    EXPECT_EQ(b.sprites, 50);
    EXPECT_EQ(b.drawCalls, 50);
}

TEST_P(World, TextElementIsDrawnAtItsEntityInItsColour) {
    if (!text.haveFont())
        GTEST_SKIP() << "DejaVu Sans is not installed (" << fontDirectory() << ")";
    drawWorld(R"({"name": "fps", "pos": [-20, 10], "text": "60.00", "color": [0, 1, 0, 1]})");
    std::vector<Uint8> px(960 * 540 * 4);
    ASSERT_EQ(
        SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 960 * 4),
        0);
    const PixelPoint c = WorldView{960, 540}.toPixel(-20, 10);
    int near = 0, far = 0;
    for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 960; ++x) {
            const Uint8* p = &px[static_cast<std::size_t>((y * 960 + x) * 4)];
            if (p[1] < 128) continue;
            (std::fabs(static_cast<float>(x) - c.x) < 40 &&
                     std::fabs(static_cast<float>(y) - c.y) < 15
                 ? near
                 : far)++;
        }
    EXPECT_GT(near, 20);
    EXPECT_EQ(far, 0);

    // at no opacity it leaves every pixel as it was, and costs no draw
    const FrameStats hidden =
        drawWorld(R"({"name": "fps", "pos": [-20, 10], "text": "60.00", "color": [0, 1, 0, 0]})");
    EXPECT_EQ(hidden.texts, 0);
    EXPECT_EQ(hidden.drawCalls, 0);
    std::vector<Uint8> after(px.size());
    SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, after.data(), 960 * 4);
    EXPECT_EQ(
        std::count(after.begin(), after.end(), 0) + std::count(after.begin(), after.end(), 255),
        static_cast<long>(after.size()))
        << "nothing but the black it was cleared to";
}

INSTANTIATE_TEST_SUITE_P(Ways, World, ::testing::Bool(), wayName);

// A text in a steady colour (a world text, a GUI label such as the score) is drawn from a copy
// with the colour in its pixels from its second frame on (SDL's blits with a colour are slow), and
// looks as SDL's colour does; a text whose colour keeps changing (a fade) is drawn with SDL's
// colour.
TEST_F(Canvas, ASteadyTextColourIsBakedAndLooksAsSdlsColourDoes) {
    if (!text.haveFont())
        GTEST_SKIP() << "DejaVu Sans is not installed (" << fontDirectory() << ")";
    for (const bool inGui : {false, true}) {
        SCOPED_TRACE(inGui ? "GUI label" : "world text");
        GuiSkin skin;
        skin.label.fontSize = 30;
        skin.label.align = TextAlign::MiddleCenter;
        auto frame = [&](Color c) {
            char color[96];
            std::snprintf(color, sizeof color, "[%g, %g, %g, %g]", c.r, c.g, c.b, c.a);
            g.load(R"({"entities": [{"name": "s", "pos": [0, 0], "scale": [40, 8], )"
                   R"("sprite": "white", "color": [0.2, 0.6, 0.9, 1]})" +
                   std::string(inGui ? ""
                                     : R"(, {"name": "t", "pos": [0, 0, 1], "text": )"
                                       R"("Score: 1230", "color": )" +
                                           std::string(color) + "}") +
                   "]}");
            SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
            SDL_RenderClear(renderer.get());
            world.draw(g->scene(), 960, 540);
            Gui& ui = g->gui;
            ui.beginPass(960, 540, {});
            if (inGui) {
                skin.label.textColor = c;
                ui.skin = &skin;
                ui.label({330, 240, 300, 60}, "Score: 1230");
            }
            gui.draw(ui.elements());
            std::vector<std::uint8_t> px(960 * 540 * 4);
            SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(),
                                 960 * 4);
            world.endFrame();
            gui.endFrame();
            return px;
        };
        auto copies = [&] { return inGui ? gui.tintedTexts() : world.tintedTexts(); };
        const Color steady{1, 0.9f, 0.6f, 0.8f};
        const std::vector<std::uint8_t> tinted = frame(steady);
        EXPECT_EQ(copies(), 0u);
        int lit = 0;
        for (std::size_t i = 0; i < tinted.size(); i += 4) lit += tinted[i] > 200;
        EXPECT_GT(lit, 100) << "the text shows";
        for (int f = 1; f < 3; ++f) {
            const std::vector<std::uint8_t> baked = frame(steady);
            EXPECT_EQ(copies(), 1u);
            int worst = 0;
            for (std::size_t i = 0; i < baked.size(); ++i)
                worst = std::max(worst, std::abs(int(baked[i]) - int(tinted[i])));
            EXPECT_LE(worst, 1) << "levels apart from SDL's colour";
        }
        for (int f = 0; f < 4; ++f) frame({1, 1, 1, 0.5f + 0.1f * static_cast<float>(f)});
        EXPECT_EQ(copies(), 1u) << "a fading text is drawn with SDL's colour";
    }
}

TEST_F(Canvas, ASteadyTintIsBakedAndLooksAsSdlsColourDoes) {
    textures.setPixelExact(true);
    const std::string sprite =
        R"({"name": "s", "pos": [0, 0], "sprite": "white", "color": [1, 0.5, 0.25, 0.6]})";
    std::vector<bool> baked;
    std::vector<Rgba> seen;
    for (int frame = 0; frame < 5; ++frame) {
        SDL_SetRenderDrawColor(renderer.get(), 100, 100, 100, 255);
        SDL_RenderClear(renderer.get());
        g.load(R"({"entities": [)" + sprite + "]}");
        world.draw(g->scene(), 960, 540);
        seen.push_back(at(0, 0));
        const SpriteTexture* t = textures.sized("white", 30, 30, {255, 128, 64, 153});
        baked.push_back(t && t->tintBaked);
        textures.endFrame();
    }
    EXPECT_EQ(baked, (std::vector<bool>{false, false, true, true, true}));
    for (const Rgba& c : seen) EXPECT_RGB(c, 193, 117, 78);  // 0.6 of the tint over grey

    std::vector<bool> fading;
    for (int frame = 0; frame < 6; ++frame) {
        const SpriteTexture* t =
            textures.sized("white", 30, 30, {255, 255, 255, static_cast<Uint8>(100 + frame)});
        fading.push_back(t && t->tintBaked);
        textures.endFrame();
    }
    EXPECT_EQ(fading, std::vector<bool>(6, false));
    const SpriteTexture* plain = textures.sized("white", 30, 30);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->tintBaked);
}

// A ground at a big window's size is made and uploaded in bands of rows; the copy must be the
// whole resample, band seams and cell edges included, whether the picture grows or shrinks.
TEST_F(Canvas, ABigCopyIsTheWholeResampleAcrossItsBands) {
    const struct {
        const char* what;
        int width, height, cellsY, cellW, cellH;
    } cases[] = {
        {"a ground grown", 48, 96, 1, 900, 1000},
        {"a two-cell sheet grown, a band across the cells' edge", 64, 256, 2, 600, 500},
        {"a two-cell sheet shrunk", 512, 2048, 2, 300, 700},
    };
    textures.setPixelExact(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Picture ground = solid(c.width, c.height, 12, 24);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ground.rgba[static_cast<std::size_t>(y * c.width + x)] =
                    std::uint32_t((x * 5) & 255) << 24 | std::uint32_t((y * 3) & 255) << 16 |
                    std::uint32_t(((x ^ y) * 7) & 255) << 8 | 0xFFu;
        ground.opaque = true;
        ground.cellsY = c.cellsY;
        textures.add("ground", ground);
        const int w = c.cellW, h = c.cellH * c.cellsY;
        const SpriteTexture* t = textures.sized("ground", c.cellW, c.cellH);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->width, w);
        ASSERT_EQ(t->height, h);
        const Picture expect = resample(ground, c.cellW, c.cellH);
        int wrong = 0;
        for (int top : {0, h / 2 - 270, h - 540}) {
            SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
            SDL_RenderClear(renderer.get());
            const SDL_Rect src{0, top, w, 540}, dst{0, 0, w, 540};
            SDL_RenderCopy(renderer.get(), t->texture.get(), &src, &dst);
            std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * 540 * 4);
            SDL_RenderReadPixels(renderer.get(), &dst, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
            for (int y = 0; y < 540; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t* p = &px[static_cast<std::size_t>(y * w + x) * 4];
                    const std::uint32_t got = std::uint32_t(p[0]) << 24 |
                                              std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
                                              0xFFu;
                    const std::uint32_t want =
                        expect.rgba[static_cast<std::size_t>((top + y) * w + x)] | 0xFFu;
                    wrong += got != want;
                }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The screen is cleared under the world unless an opaque ground is copied over every pixel of it
// (the clear is then left out); either way nothing of the frame before shows through.
TEST_F(Canvas, NothingOfTheFrameBeforeShowsWhereverTheGroundIs) {
    Picture ground = solid(16, 16, 100, 60, 0x336699FFu);
    ground.opaque = true;
    ground.rgba[5] = 0x99AA33FFu;
    Picture glass = ground;
    glass.opaque = false;
    for (std::uint32_t& px : glass.rgba) px = (px & 0xFFFFFF00u) | 0x80u;
    textures.add("ground", ground);
    textures.add("glass", glass);
    const std::string sprite = R"(,{"name": "s", "pos": [0, 0, 1], "sprite": "white"})";
    const struct {
        const char* what;
        std::string entities;
        Vec2 shake;
        bool cleared;
    } cases[] = {
        {"an opaque ground over the screen",
         R"({"name": "g", "sprite": "ground"})" + sprite,
         {},
         false},
        {"scrolled, in two pieces",
         R"({"name": "g", "sprite": "ground", "textureOffset": [0.2, 0.3]})" + sprite,
         {},
         false},
        {"shaken off the left edge",
         R"({"name": "g", "sprite": "ground"})" + sprite,
         {25, 0},
         true},
        {"see-through", R"({"name": "g", "sprite": "glass"})" + sprite, {}, true},
        {"faded",
         R"({"name": "g", "sprite": "ground", "color": [1, 1, 1, 0.5]})" + sprite,
         {},
         true},
        {"too small", R"({"name": "g", "sprite": "ground", "scale": [0.5, 1]})" + sprite, {}, true},
        {"nothing but a sprite", sprite.substr(1), {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g.load(R"({"entities": [)" + c.entities + "]}");
        SDL_SetRenderDrawColor(renderer.get(), 255, 0, 0, 255);
        SDL_RenderClear(renderer.get());
        WorldLook look;
        look.offset = c.shake;
        const FrameStats st = world.draw(g->scene(), 960, 540, look, true);
        EXPECT_EQ(st.cleared, c.cleared);
        std::vector<std::uint8_t> px(960 * 540 * 4);
        SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 960 * 4);
        int red = 0;
        for (std::size_t i = 0; i < px.size(); i += 4)
            red += px[i] == 255 && px[i + 1] == 0 && px[i + 2] == 0;
        EXPECT_EQ(red, 0) << "pixels of the frame before";
        EXPECT_RGB(at(c.shake.x, c.shake.y), 255, 255, 255);
        textures.endFrame();
    }
}

// A ground taller than the window is drawn from strips of its copy at the drawn size, made as
// they scroll into view and let go as they leave; the window must show exactly what the whole copy
// showed, frame by frame while it scrolls: strip seams, the join of a ground and the next, the
// jump back when the pair wraps, a scrolled texture's wrap, and a tint (SDL's colour for the first
// frames, then baked), in a small and a big window; and the screen's clear is left out where the
// whole copy's is.
TEST(GroundStrips, ShowExactlyWhatTheWholeCopyShowed) {
    TtfInit ttf;
    Picture ground = solid(96, 192, 48, 96);
    for (int y = 0; y < ground.height; ++y)
        for (int x = 0; x < ground.width; ++x)
            ground.rgba[static_cast<std::size_t>(y * ground.width + x)] =
                std::uint32_t((x * 37 + y * 11) & 255) << 24 | std::uint32_t((y * 29) & 255) << 16 |
                std::uint32_t(((x ^ y) * 13) & 255) << 8 | 0xFFu;
    ground.opaque = true;
    struct Way {
        SurfacePtr surface;
        RendererPtr renderer;
        std::unique_ptr<TextureCache> textures;
        std::unique_ptr<TextCache> text;
        std::unique_ptr<WorldRenderer> world;
    };
    const struct {
        const char* what;
        const char* look;  // the ground's and its follower's own fields
        float from, step;  // the ground's height, and its move each frame
    } cases[] = {
        {"scrolling from the stage start, seams passing", "", 0, -0.9f},
        {"the next ground joining, then the pair wrapping back", "", -93.5f, -0.61f},
        {"a steady tint", R"(, "color": [0.6, 0.65, 0.8, 1])", -40, -0.5f},
        {"a scrolled texture wrapping inside the quad", R"(, "textureOffset": [0, 0.5])", -20,
         -0.45f},
    };
    for (const auto& [width, height] : {std::pair{960, 540}, std::pair{1920, 1080}}) {
        Way ways[2];
        for (int i = 0; i < 2; ++i) {
            Way& w = ways[i];
            w.surface.reset(
                SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
            ASSERT_TRUE(w.surface) << SDL_GetError();
            w.renderer.reset(SDL_CreateSoftwareRenderer(w.surface.get()));
            ASSERT_TRUE(w.renderer) << SDL_GetError();
            w.textures = std::make_unique<TextureCache>(w.renderer.get(), nullptr);
            w.text = std::make_unique<TextCache>(w.renderer.get(), nullptr);
            w.world = std::make_unique<WorldRenderer>(w.renderer.get(), *w.textures, *w.text);
            w.textures->setPixelExact(true);
            w.textures->setStrips(i == 1);
            w.textures->add("ground", ground);
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(width));
            int wrong = 0, stripDraws = 0;
            float y = c.from;
            for (int frame = 0; frame < 12; ++frame) {
                test::TestGame g{gameRegistry()};
                g.load(
                    R"({"entities": [{"name": "ground", "pos": [0, )" + std::to_string(y) +
                    R"(, -5], "sprite": "ground", "scale": [1.45, 1])" + c.look +
                    R"(, "children": [{"name": "next", "pos": [0, 95.9, 0], "sprite": "ground")" +
                    c.look + "}]}]}");
                bool cleared[2] = {};
                for (int i = 0; i < 2; ++i) {
                    Way& w = ways[i];
                    // what a clear left out would let show through
                    SDL_SetRenderDrawColor(w.renderer.get(), 255, 0, 0, 255);
                    SDL_RenderClear(w.renderer.get());
                    const FrameStats st = w.world->draw(g->scene(), width, height, {}, true);
                    if (i == 1) stripDraws += st.drawCalls;
                    cleared[i] = st.cleared;
                    w.textures->endFrame();
                }
                // strips over the whole screen leave the clear out as the whole copy does
                EXPECT_EQ(cleared[1], cleared[0]) << "frame " << frame;
                const auto* a = static_cast<const std::uint32_t*>(ways[0].surface->pixels);
                const auto* b = static_cast<const std::uint32_t*>(ways[1].surface->pixels);
                for (int i = 0; i < width * height; ++i) wrong += a[i] != b[i];
                // the pair's own wrap: the ground jumps back up once it is a picture's height down
                y += c.step;
                if (y <= -96) y = 0;
            }
            EXPECT_EQ(wrong, 0);
            // drawn in strips indeed (the whole copy is one draw per ground)
            EXPECT_GT(stripDraws, 12 * 3);
        }
    }
}

TEST_F(Canvas, SmallTurnedCellsShareCopiesThatBigOnesDoNot) {
    textures.setPixelExact(true);
    // a turn of one degree moves the corner of an 8-pixel cell by a tenth of a pixel
    EXPECT_EQ(textures.turned("white", 0, 8, 8, 1), textures.turned("white", 0, 8, 8, 3));
    EXPECT_NE(textures.turned("white", 0, 8, 8, 1), textures.turned("white", 0, 8, 8, 10));
    EXPECT_NE(textures.turned("white", 0, 200, 200, 1), textures.turned("white", 0, 200, 200, 2));
}

TEST(GuiOrder, DeeperFirstAndEqualDepthsInPassOrder) {
    std::vector<GuiElement> es(5);
    const int depths[] = {0, -1, 5, 0, 5};
    for (int i = 0; i < 5; ++i) es[static_cast<std::size_t>(i)].depth = depths[i];
    EXPECT_EQ(guiDrawOrder(es), (std::vector<std::size_t>{2, 4, 0, 3, 1}));
}

TEST(GuiOrder, ScaleToFitKeepsTheAspectCentred) {
    EXPECT_EQ(fitRect({0, 0, 200, 100}, ScaleMode::ScaleToFit, 64, 64), (Rect{50, 0, 100, 100}));
    EXPECT_EQ(fitRect({10, 10, 100, 300}, ScaleMode::ScaleToFit, 50, 100),
              (Rect{10, 60, 100, 200}));
    EXPECT_EQ(fitRect({0, 0, 200, 100}, ScaleMode::StretchToFill, 64, 64), (Rect{0, 0, 200, 100}));
}

TEST_F(Canvas, LowerGuiDepthIsInFrontAndGuiColourTints) {
    g.load(R"({"entities": []})");
    Gui& ui = g->gui;
    ui.beginPass(960, 540, {});
    ui.depth = -1;
    ui.color = {0, 1, 0, 1};
    ui.drawTexture({100, 100, 100, 100}, "white");
    ui.depth = 0;
    ui.color = {1, 0, 0, 1};
    ui.drawTexture({150, 100, 100, 100}, "white");
    ui.color = {0, 0, 1, 0};  // invisible
    ui.drawTexture({100, 300, 100, 100}, "white");
    SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer.get());
    gui.draw(ui.elements());
    EXPECT_RGB(pixel(175, 150), 0, 255, 0);  // overlap: the lower depth wins though drawn first
    EXPECT_RGB(pixel(225, 150), 255, 0, 0);
    EXPECT_RGB(pixel(150, 350), 0, 0, 0);
}

// A fade's flat cover over the whole screen is not stretched linearly by SDL (which goes through a
// buffer of the screen's size on every draw), yet must look exactly as that stretch did; a picture
// that is not flat keeps its smooth stretch, and one drawn over the same rectangle frame after
// frame (the HUD's band) is stretched once into a copy that blits the same bits.
TEST_F(Canvas, AStretchedGuiPictureLooksAsSdlsLinearStretchDoes) {
    const Picture twoTone = [] {
        Picture p = solid(2, 1, 1, 1, 0x000000FFu);
        p.rgba[1] = 0xFFFFFFFFu;
        return p;
    }();
    const Picture band = [] {
        Picture p = solid(11, 4, 1, 1);
        for (std::size_t i = 0; i < p.rgba.size(); ++i)
            p.rgba[i] = std::uint32_t(i * 23 % 256) << 24 | std::uint32_t(i * 71 % 256) << 16 |
                        std::uint32_t(i * 5 % 256) << 8 | std::uint32_t(40 + i * 37 % 216);
        return p;
    }();
    const struct {
        const char* what;
        Picture picture;
        Color tint;
        Rect rect;
        bool copied;  // stretched once into a copy of its own from the second frame on
    } cases[] = {
        {"black cover, partly faded",
         solid(40, 32, 1, 1, 0x000000FFu),
         {1, 1, 1, 0.4f},
         {0, 0, 960, 540},
         false},
        {"white cover, tinted",
         solid(40, 32, 1, 1),
         {0.5f, 0.2f, 1, 0.6f},
         {0, 0, 960, 540},
         false},
        {"two tones", twoTone, {1, 1, 1, 0.7f}, {0, 0, 960, 540}, true},
        {"see-through band, tinted", band, {0.8f, 1, 0.6f, 0.9f}, {0, 0, 960, 100}, true},
        {"band between pixels", band, {1, 1, 1, 1}, {10.6f, 20.3f, 500.7f, 300.2f}, true},
        {"band partly off the screen", band, {1, 1, 1, 1}, {-30, 500, 400, 80}, false},
        // the same rectangle as the two tones': a copy of the picture the id had is not used
        {"another picture under the same id", band, {1, 1, 1, 1}, {0, 0, 960, 540}, true},
    };
    auto underneath = [&] {
        for (int i = 0; i < 12; ++i) {
            SDL_SetRenderDrawColor(renderer.get(), Uint8(i * 20), Uint8(255 - i * 20), 90, 255);
            const SDL_Rect b{i * 80, 0, 80, 540};
            SDL_RenderFillRect(renderer.get(), &b);
        }
    };
    auto screen = [&] {
        std::vector<std::uint8_t> px(960 * 540 * 4);
        SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 960 * 4);
        return px;
    };
    // as the game sets it: pictures stretch smoothly unless the cache says otherwise
    const char* before = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    const std::string restore = before ? before : "nearest";
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    g.load(R"({"entities": []})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        textures.add("cover", c.picture);
        const int w = c.picture.width, h = c.picture.height;
        // the picture as the cache uploads it (SDL blends each layout by a blitter of its own)
        std::vector<std::uint32_t> argb;
        for (std::uint32_t px : c.picture.rgba) argb.push_back(px >> 8 | px << 24);
        TexturePtr plain(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, w, h));
        ASSERT_TRUE(plain);
        SDL_UpdateTexture(plain.get(), nullptr, argb.data(), w * 4);
        SDL_SetTextureBlendMode(plain.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(plain.get(), SDL_ScaleModeLinear);
        const SDL_Color mods = toSdlColor(c.tint);
        SDL_SetTextureColorMod(plain.get(), mods.r, mods.g, mods.b);
        SDL_SetTextureAlphaMod(plain.get(), mods.a);
        underneath();
        const SDL_FRect all{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
        SDL_RenderCopyF(renderer.get(), plain.get(), nullptr, &all);
        const std::vector<std::uint8_t> want = screen();

        std::size_t kept = 0;  // copies kept after the first frame
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            Gui& ui = g->gui;
            ui.beginPass(960, 540, {});
            ui.color = c.tint;
            ui.drawTexture(c.rect, "cover", ScaleMode::StretchToFill);
            underneath();
            gui.draw(ui.elements());
            const std::vector<std::uint8_t> got = screen();
            int wrong = 0;
            for (std::size_t i = 0; i < got.size(); ++i) wrong += got[i] != want[i];
            EXPECT_EQ(wrong, 0);
            if (frame == 0) kept = gui.stretchedCopies();
            else EXPECT_EQ(gui.stretchedCopies(), kept + c.copied);
            gui.endFrame();
        }
        EXPECT_NE(want[4 * (270 * 960 + 40) + 1], 0) << "the cover hides all";
    }
    for (int frame = 0; frame < 200; ++frame) gui.endFrame();
    EXPECT_EQ(gui.stretchedCopies(), 0u) << "copies unused for a while are let go";
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, restore.c_str());
}

TEST_F(Canvas, LabelTextIsDrawnInsideItsRectInTheStyleColour) {
    if (!text.haveFont())
        GTEST_SKIP() << "DejaVu Sans is not installed (" << fontDirectory() << ")";
    g.load(R"({"entities": []})");
    GuiSkin skin;
    skin.label.fontSize = 40;
    skin.label.textColor = {1, 1, 0, 1};
    skin.label.align = TextAlign::UpperLeft;
    Gui& ui = g->gui;
    ui.beginPass(960, 540, {});
    ui.skin = &skin;
    ui.label({100, 100, 300, 60}, "Score: 120");
    ui.label({0, 0, 0, 0}, "an empty rectangle shows nothing");
    SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer.get());
    gui.draw(ui.elements());
    std::vector<Uint8> px(960 * 540 * 4);
    ASSERT_EQ(
        SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 960 * 4),
        0);
    int inside = 0, outside = 0;
    for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 960; ++x) {
            const Uint8* c = &px[static_cast<std::size_t>((y * 960 + x) * 4)];
            const bool lit = c[0] > 128 && c[1] > 128 && c[2] < 64;
            const bool in = x >= 100 && x < 400 && y >= 100 && y < 160;
            (in ? inside : outside) += lit;
        }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace tv::sdl
