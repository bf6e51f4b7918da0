/*
 * Plays a trailer made of the game's own pictures as a card over the shell, and reports how it
 * ended in the manner of an ad service. Opening stores the caller's handler and shows the card,
 * which counts time in its update and draws each picture from that time alone. The outcome goes
 * back through ended, which queues it with the handler; poll later makes the call. Handlers
 * therefore run only from poll, never from within a request, the card's drawing or its destructor.
 */
#include "ads/house_ad.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/fmath.h"
#include "engine/game.h"
#include "engine/shell.h"

namespace tv {

namespace {

// One shot of the trailer: a stage's ground scrolling under its boss, with the fighter firing.
struct Shot {
    const char* ground;
    const char* foe;
    const char* caption;
};
constexpr Shot kShots[] = {
    {"bg_stage1", "elite1", "Stage 1: the river valleys"},
    {"bg_stage2", "boss2", "Stage 2: the red canyon"},
    {"bg_stage3", "boss3", "Stage 3: the storm citadel"},
    {"bg_stage4", "boss4", "Stage 4: the reactor core"},
    {"bg_final", "boss_final", "The final battle: the armada"},
};
// The shots share the trailer's length equally, so adding one shortens the others.
constexpr float kShotLength = HouseAd::kLength / static_cast<float>(std::size(kShots));

class HouseAdCard final : public ShellCard {
public:
    // The card keeps a reference and reports even from its destructor, so the service must outlive
    // it.
    explicit HouseAdCard(HouseAd& service) : service_(service) {}
    ~HouseAdCard() override {
        // closed before its end (Escape, a new scene): not watched to the end
        if (!reported_) service_.ended(AdResult::Skipped);
    }

    void update(Shell& shell, const Input&) override {
        t_ += shell.game().clock.realDt();
        if (t_ >= HouseAd::kLength && !reported_) {
            // Reported before closing, so that the destructor finds the outcome given and does not
            // add Skipped.
            report(AdResult::Finished);
            shell.close();
        }
    }
    bool closesOnBack() const override { return t_ >= HouseAd::kSkippable; }

    void onGui(Gui& gui, Shell& shell) override {
        const ShellLayout l = ShellLayout::of(gui.screenWidth(), gui.screenHeight());
        Shell::dim(gui, 1);
        // Held just short of the end, so that the last shot stays up if a frame is drawn after
        // time runs out.
        const float t = std::min(t_, HouseAd::kLength - 0.001f);
        const std::size_t i =
            std::min(std::size(kShots) - 1, static_cast<std::size_t>(t / kShotLength));
        const Shot& shot = kShots[i];
        const float local = t - static_cast<float>(i) * kShotLength;
        // the ground across the whole screen, twice its width tall, scrolling down under the view
        const float w = static_cast<float>(gui.screenWidth());
        const float tall = 2 * w;
        // Runs from 0 up to the picture's height, then starts over. With a width of 960 the height
        // is 1920; at an offset of 100 the two copies span -1820 to 100 and 100 to 2020, leaving
        // no gap.
        const float off = std::fmod(local * 160.0f * l.unit, tall);
        gui.drawTexture(Rect{0, off - tall, w, tall}, shot.ground);
        gui.drawTexture(Rect{0, off, w, tall}, shot.ground);
        // the foe swaying at the top, the fighter below it, its shots rising
        const float sway = fmath::sin(local * 1.7f) * 160.0f;
        gui.drawTexture(l.rect(330 + sway, 40 + local * 8, 300, 220), shot.foe,
                        ScaleMode::ScaleToFit);
        // The fighter moves against the foe: a sway of 100 puts the foe at 430 and the fighter at
        // 390.
        const float fx = 450 - sway * 0.6f;
        for (int k = 0; k < 4; ++k) {
            // Four shots 90 apart fill the 360 cycle evenly. After 0.2 s they have risen 120, 210,
            // 300 and 30, the last having wrapped round to the fighter.
            const float rise = std::fmod(local * 600.0f + static_cast<float>(k) * 90.0f, 360.0f);
            gui.drawTexture(l.rect(fx + 22, 380 - rise, 16, 48), "shot", ScaleMode::ScaleToFit);
        }
        gui.drawTexture(l.rect(fx, 400, 60, 60), "fighter", ScaleMode::ScaleToFit);
        // what this is, how long it runs, and how to leave it
        GuiSkin s = Shell::skin(l.font(30), l.font(28));
        s.label.align = TextAlign::MiddleLeft;
        s.label.textColor = {1, 0.92f, 0.55f, 1};
        gui.skin = &s;
        gui.label(l.rect(24, 470, 620, 50), shot.caption);
        GuiSkin small = Shell::skin(l.font(22), l.font(26));
        small.label.align = TextAlign::MiddleRight;
        gui.skin = &small;
        // Rounded up, so the count reaches 0 only when the time is over.
        const int left = static_cast<int>(std::ceil(HouseAd::kLength - t_));
        gui.label(l.rect(560, 14, 380, 36),
                  "Reward in " + std::to_string(std::max(0, left)) + " s");
        if (t_ < HouseAd::kSkippable) {
            const int wait = static_cast<int>(std::ceil(HouseAd::kSkippable - t_));
            gui.label(l.rect(700, 474, 236, 44), "Skip in " + std::to_string(wait));
        } else if (gui.button(l.rect(776, 474, 160, 44), "Skip")) {
            report(AdResult::Skipped);
            shell.close();
        }
        // The skins are locals of this method, so the pointer must not outlast it.
        gui.skin = nullptr;
    }

private:
    void report(AdResult r) {
        reported_ = true;
        service_.ended(r);
    }
    HouseAd& service_;
    float t_ = 0;
    bool reported_ = false;
};

}  // namespace

void HouseAd::open(AdHandler handler) {
    showing_ = true;
    handler_ = std::move(handler);
    game_->shell.open("houseAd", std::make_unique<HouseAdCard>(*this));
}

void HouseAd::show() {
    if (!isReady()) return;
    open(nullptr);
}

void HouseAd::show(std::string_view, AdHandler handler) {
    if (!isReady()) {
        // one ad at a time: a second request fails rather than waiting behind the first
        due_.emplace_back(std::move(handler), AdResult::Failed);
        return;
    }
    open(std::move(handler));
}

void HouseAd::ended(AdResult r) {
    // Only the first report of a showing counts; a later one finds nothing showing and is dropped.
    if (!showing_) return;
    showing_ = false;
    due_.emplace_back(std::move(handler_), r);
    handler_ = nullptr;
}

void HouseAd::poll() {
    std::vector<std::pair<AdHandler, AdResult>> due;
    // The queue is taken over whole before any handler runs. A handler may ask for another ad and
    // so add to the queue without disturbing this loop; what it adds waits for the next poll.
    due.swap(due_);
    for (auto& [h, r] : due)
        if (h) h(r);
}

}  // namespace tv
