/*
 * Builds the drawing list of one pass and decides button clicks while the buttons are being drawn.
 * beginPass resets the per-pass state, the drawing calls append elements stamped with the current
 * depth, colour and order, and endPass settles the focus from the buttons gathered meanwhile. The
 * pressed rectangle and the focus outlive a pass, since a press and its release can fall in
 * different ones. Arrow keys therefore show their effect in the next pass, while the press key
 * acts on the button focused as it is drawn.
 */
#include "engine/gui.h"

#include <algorithm>
#include <cmath>

namespace tv {

GuiSkin::GuiSkin() {
    button.normal = "button";
    button.hover = "button_hover";
    button.active = "button_pressed";
}

const GuiSkin& Gui::defaultSkin() {
    static const GuiSkin skin;
    return skin;
}

void Gui::beginPass(int width, int height, GuiPointer pointer, std::string pressText, GuiKeys keys,
                    InputDevice device) {
    elements_.clear();
    buttons_.clear();
    look_.offset = {};
    look_.flashed.clear();
    keys_ = keys;
    device_ = device;
    if (keys.any()) ringShown_ = true;
    // Comes second so that a pointer press wins over a key in the same pass.
    if (pointer.pressed) ringShown_ = false;
    clicked_.clear();
    order_ = 0;
    width_ = width;
    height_ = height;
    pointer_ = pointer;
    pressText_ = std::move(pressText);
    // Skin, colour, depth and blocking do not carry over, so callers set them after beginPass.
    skin = nullptr;
    color = {1, 1, 1, 1};
    depth = 0;
    blocked_ = false;
    // A new press forgets the old rectangle: pressing on empty space and releasing over a button
    // clicks nothing.
    if (pointer.pressed) pressedValid_ = false;
}

void Gui::add(GuiElement e) {
    e.depth = depth;
    e.color = color;
    e.order = order_++;
    elements_.push_back(std::move(e));
}

void Gui::label(Rect r, std::string_view text) {
    const GuiSkin& s = skin ? *skin : defaultSkin();
    GuiElement e;
    e.kind = GuiElement::Kind::Label;
    e.text = std::string(text);
    e.rect = r;
    e.fontSize = s.label.fontSize;
    e.font = s.font;
    e.style = s.label;
    add(std::move(e));
}

const GuiPrompt* Gui::prompt(std::string_view text) const {
    if (!prompts_) return nullptr;
    for (const GuiPrompt& p : *prompts_)
        if (p.text == text) return &p;
    return nullptr;
}

bool Gui::button(Rect r, std::string_view text, std::string_view shown) {
    const GuiSkin& s = skin ? *skin : defaultSkin();
    GuiElement e;
    e.kind = GuiElement::Kind::Button;
    e.text = std::string(text);
    e.rect = r;
    e.fontSize = s.button.fontSize;
    e.font = s.font;
    e.style = s.button;
    e.shown = std::string(shown);
    const GuiPrompt* asPrompt = prompt(text);
    if (asPrompt && device_ != InputDevice::Touch)
        e.shown = device_ == InputDevice::Keyboard ? asPrompt->keyboard : asPrompt->controller;
    // Returning here also keeps the button out of buttons_, so the focus cannot rest on it or move
    // to it.
    if (blocked_) {
        add(std::move(e));
        return false;
    }
    const bool over = r.contains(pointer_.x, pointer_.y);
    if (pointer_.pressed && over) {
        pressedRect_ = r;
        pressedValid_ = true;
    }
    e.hover = over;
    // The press is matched by rectangle, so a button that moves between press and release is not
    // clicked.
    e.pressed = over && pointer_.down && pressedValid_ && pressedRect_ == r;
    bool clicked = !pressText_.empty() && pressText_ == text;
    if (pointer_.released && over && pressedValid_ && pressedRect_ == r) clicked = true;
    if (!asPrompt) {
        // With two buttons of the same text, the first gets nth 0 and the second nth 1.
        ButtonId id{std::string(text), 0};
        for (const Focusable& b : buttons_) id.nth += b.id.text == text;
        e.focused = focus_.nth < 0 ? buttons_.empty() : focus_ == id;
        if (pointer_.pressed && over) pointerFocus_ = id;  // the focus follows a press
        buttons_.push_back({std::move(id), r});
        if (e.focused && keys_.press) clicked = true;
    }
    const bool ring = e.focused && ringShown_;
    // Copied before the element is moved away, as the ring reuses it.
    const GuiStyle style = e.style;
    add(std::move(e));
    if (ring) {
        // a frame around the button, its corners kept by the nine-slice drawing of backgrounds
        const float m = std::max(3.0f, r.h * 0.12f);
        GuiElement f;
        f.kind = GuiElement::Kind::Label;
        f.rect = Rect{r.x - m, r.y - m, r.w + 2 * m, r.h + 2 * m};
        f.style = style;
        f.style.normal = "focus_ring";
        add(std::move(f));
    }
    if (clicked) clicked_.emplace_back(text);
    return clicked;
}

void Gui::endPass() {
    // Applied only now, so the focus stays the same for the whole pass of drawing.
    if (pointerFocus_.nth >= 0) {
        focus_ = pointerFocus_;
        pointerFocus_ = {};
    }
    if (focus_.nth >= 0 && std::none_of(buttons_.begin(), buttons_.end(),
                                        [&](const Focusable& b) { return b.id == focus_; }))
        focus_ = {};  // its button is gone: the first one has the focus
    moveFocus();
}

void Gui::moveFocus() {
    if (buttons_.empty() || !(keys_.up || keys_.down || keys_.left || keys_.right)) return;
    // An unset focus matches no button and counts as the first.
    std::size_t cur = 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].id == focus_) cur = i;
    const bool vertical = keys_.up || keys_.down;
    const float sign = keys_.down || keys_.right ? 1.0f : -1.0f;
    auto centre = [](Rect r) { return std::pair{r.x + r.w * 0.5f, r.y + r.h * 0.5f}; };
    const auto [cx, cy] = centre(buttons_[cur].rect);
    // the nearest button that way, sideways distance counting double
    std::size_t best = cur;
    float bestCost = 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (i == cur) continue;
        const auto [x, y] = centre(buttons_[i].rect);
        const float along = sign * (vertical ? y - cy : x - cx);
        const float across = std::fabs(vertical ? x - cx : y - cy);
        // Skips buttons behind or level with the current one.
        if (along < 0.5f) continue;
        // A button 100 ahead and level costs 100; one 40 ahead but 40 aside costs 120 and loses.
        const float cost = along + 2 * across;
        if (best == cur || cost < bestCost) best = i, bestCost = cost;
    }
    if (best == cur && vertical) {
        // past the last row: round to the far end
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            if (i == cur) continue;
            const auto [x, y] = centre(buttons_[i].rect);
            // Distance backwards counts four times. Going down from y 400, a button at y 100 and
            // 50 aside scores 1150, beating one straight above at y 250 with 600.
            const float cost = -sign * (y - cy) * 4 - std::fabs(x - cx);
            if (best == cur || cost > bestCost) best = i, bestCost = cost;
        }
    } else if (best == cur) {
        // nothing that way in the row: the next (or previous) in drawing order
        const std::size_t n = buttons_.size();
        best = sign > 0 ? (cur + 1) % n : (cur + n - 1) % n;
    }
    focus_ = buttons_[best].id;
}

void Gui::drawTexture(Rect r, std::string_view texture, ScaleMode mode) {
    GuiElement e;
    e.kind = GuiElement::Kind::Texture;
    e.text = std::string(texture);
    e.rect = r;
    e.scale = mode;
    add(std::move(e));
}

}  // namespace tv
