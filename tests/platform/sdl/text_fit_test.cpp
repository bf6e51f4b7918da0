// Every text the bundled scenes show fits where it is drawn, at the screen sizes the game is
// played at (a 960 x 540 window, 1280 x 720, a phone's 2532 x 1170): a GUI text inside its
// rectangle (the desktop and the browser cut off what is not), a world text inside the screen
// and inside the panel it is written on, and no text drawn over another. Texts are measured with
// the fonts the desktop draws them in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "art/art.h"
#include "engine/view.h"
#include "game/register.h"
#include "platform/headless/headless.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/render.h"
#include "platform/sdl/text.h"

namespace tv::sdl {
namespace {

constexpr float kTextWorldHeight = 1.2f;  // a world text's line, in world units at scale 1
constexpr float kStep = 1.0f / 30;
constexpr int kLookEvery = 8;        // frames between two looks at the screen (about 0.27 s)
constexpr float kSeconds = 40;       // how long each scene is watched at most
constexpr float kPanelFrame = 0.5f;  // world units of a panel's frame, which no text should touch

struct Screen {
    int w, h;
};
constexpr Screen kScreens[] = {{960, 540}, {1280, 720}, {2532, 1170}};

struct Box {
    float x0, y0, x1, y1;
};

// A text as it stands on the screen: the block of lines and, within it, about where the ink is.
struct Drawn {
    std::string text;
    Box ink;
    bool world;
};

std::string excerpt(const std::string& t) {
    std::string s = t.size() > 48 ? t.substr(0, 48) + "..." : t;
    std::replace(s.begin(), s.end(), '\n', '|');
    return "\"" + s + "\"";
}

// The ink of a block of lines at `size` whose top left is (x, y): DejaVu's capitals start about a
// fifth of the size below the line's top, and the block ends with the last line's descenders.
Box inkOf(float x, float y, float w, float h, int size) {
    return {x, y + 0.2f * static_cast<float>(size), x + w,
            y + h - 0.05f * static_cast<float>(size)};
}

bool overlap(const Box& a, const Box& b) {
    const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const float h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 2 && h > 2;
}

class TextFit : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(ttf.ok()) << TTF_GetError();
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        ASSERT_TRUE(renderer) << SDL_GetError();
        text = std::make_unique<TextCache>(renderer.get(), nullptr);
        if (!text->haveFont())
            GTEST_SKIP() << "DejaVu Sans is not installed (" << fontDirectory() << ")";
    }

    // What is wrong with the texts on the screen now; one line per fault.
    std::vector<std::string> look(const Game& g, Screen s) {
        std::vector<std::string> faults;
        std::vector<Drawn> drawn;
        for (const GuiElement& e : g.gui.elements()) {
            if (e.kind == GuiElement::Kind::Texture || e.shownText().empty()) continue;
            if (!(e.rect.w > 0) || !(e.rect.h > 0) || e.color.a <= 0.05f ||
                e.style.textColor.a <= 0.05f)
                continue;
            const int size = e.fontSize > 0 ? e.fontSize : kDefaultGuiFontSize;
            TextBlock* b = text->block(e.font, size, e.shownText(), static_cast<int>(e.rect.w),
                                       textAnchor(e).column);
            if (!b) continue;
            const float bw = static_cast<float>(b->width()), bh = static_cast<float>(b->height());
            // a line's leading holds no ink: a one-line text may reach into it past its rectangle
            const float slack = b->lineCount() > 1 ? 1.0f : 0.3f * static_cast<float>(size);
            if (bw > e.rect.w + 1 || bh > e.rect.h + slack) {
                std::ostringstream f;
                f << excerpt(e.shownText()) << " at size " << size << " needs " << b->width()
                  << " x " << b->height() << " (" << b->lineCount() << " lines) in a " << e.rect.w
                  << " x " << e.rect.h << " rectangle";
                faults.push_back(f.str());
            }
            const auto [x, y] = textOrigin(e, bw, bh);
            Box ink = inkOf(x, y, bw, bh, size);
            // what lies outside the rectangle is not drawn
            ink = {std::max(ink.x0, e.rect.x), std::max(ink.y0, e.rect.y),
                   std::min(ink.x1, e.rect.x + e.rect.w), std::min(ink.y1, e.rect.y + e.rect.h)};
            drawn.push_back({e.shownText(), ink, false});
        }
        const WorldView view{s.w, s.h};
        // the panels texts are written on, inside their frame
        std::vector<Box> panels;
        for (std::uint32_t slot : g.scene().order()) {
            const Entity* e = g.scene().at(slot);
            if (!e || e->sprite != "panel" || !e->activeInHierarchy()) continue;
            const art::SpriteInfo* info = art::findSprite(e->sprite);
            if (!info) continue;
            const Vec3 p = e->position(), k = e->lossyScale();
            const float ppu = view.pixelsPerUnit();
            const float hw = (info->worldWidth * std::fabs(k.x) / 2 - kPanelFrame) * ppu,
                        hh = (info->worldHeight * std::fabs(k.y) / 2 - kPanelFrame) * ppu;
            const PixelPoint c = view.toPixel(p.x, p.y);
            panels.push_back({c.x - hw, c.y - hh, c.x + hw, c.y + hh});
        }
        for (std::uint32_t slot : g.scene().order()) {
            const Entity* e = g.scene().at(slot);
            if (!e || !e->hasText || e->text.empty() || !e->activeInHierarchy() ||
                e->material.color.a <= 0.05f)
                continue;
            const int px = static_cast<int>(std::lround(view.pixelsPerUnit() * kTextWorldHeight *
                                                        std::fabs(e->lossyScale().y)));
            if (px < 1) continue;
            TextBlock* b = text->block("", px, e->text, 0, 0);
            if (!b) continue;
            const Vec3 p = e->position();
            const PixelPoint c = view.toPixel(p.x, p.y);
            const float bw = static_cast<float>(b->width()), bh = static_cast<float>(b->height());
            const Box ink = inkOf(c.x - bw * 0.5f, c.y - bh * 0.5f, bw, bh, px);
            if (ink.y1 < 0 || ink.y0 > static_cast<float>(s.h)) continue;  // off the screen
            if (ink.x0 < 0 || ink.x1 > static_cast<float>(s.w))
                faults.push_back(excerpt(e->text) + " (" + e->name + ") at size " +
                                 std::to_string(px) + " is " + std::to_string(b->width()) +
                                 " px wide and runs off the screen");
            const float cx = (ink.x0 + ink.x1) / 2, cy = (ink.y0 + ink.y1) / 2;
            for (const Box& p : panels)
                if (cx > p.x0 && cx < p.x1 && cy > p.y0 && cy < p.y1 &&
                    (ink.x0 < p.x0 || ink.x1 > p.x1 || ink.y0 < p.y0 || ink.y1 > p.y1))
                    faults.push_back(excerpt(e->text) + " (" + e->name +
                                     ") spills out of its panel");
            drawn.push_back({e->text, ink, true});
        }
        // The GUI is a layer over the world (the HUD over the stage, which the credits scroll
        // under), so only texts of one layer are held apart.
        for (std::size_t i = 0; i < drawn.size(); ++i)
            for (std::size_t j = i + 1; j < drawn.size(); ++j)
                if (drawn[i].world == drawn[j].world && overlap(drawn[i].ink, drawn[j].ink))
                    faults.push_back(excerpt(drawn[i].text) + " and " + excerpt(drawn[j].text) +
                                     " are drawn over each other");
        return faults;
    }

    TtfInit ttf;
    SurfacePtr surface;
    RendererPtr renderer;
    std::unique_ptr<TextCache> text;
};

// Each scene is watched from its start, untouched, until it hands over to another or for
// kSeconds, at each screen size; a fault is told once, with when it first showed.
TEST_P(TextFit, EveryTextOfTheSceneFitsItsPlaceAndNoneCoversAnother) {
    const int n = GetParam();
    const BuildList builds = BuildList::bundled();
    if (builds.path(n).empty()) GTEST_SKIP() << "no scene " << n;
    std::set<std::string> told;
    for (const Screen s : kScreens) {
        HeadlessAds ads;
        Services sv;
        sv.ads = &ads;
        Game g(gameRegistry(), builds, sv, std::make_unique<MemorySettingsStorage>());
        ASSERT_TRUE(g.loadScene(n));
        const int frames = static_cast<int>(kSeconds / kStep);
        for (int frame = 1; frame <= frames && g.scene().buildNumber() == n; ++frame) {
            g.logic(kStep);
            g.guiPass(s.w, s.h);
            if (frame % kLookEvery != 0) continue;
            for (const std::string& f : look(g, s))
                if (told.insert(f).second)
                    ADD_FAILURE() << "scene " << n << " at " << s.w << "x" << s.h << ", "
                                  << static_cast<float>(frame) * kStep << " s: " << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BundledScenes, TextFit,
                         ::testing::Range(0, static_cast<int>(BuildList::bundled().files.size())),
                         [](const auto& info) { return "Scene" + std::to_string(info.param); });

}  // namespace
}  // namespace tv::sdl
