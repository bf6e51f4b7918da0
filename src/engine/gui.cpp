#include "engine/gui.h"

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

void Gui::beginPass(int width, int height, GuiPointer pointer, std::string pressText) {
    elements_.clear();
    clicked_.clear();
    order_ = 0;
    width_ = width;
    height_ = height;
    pointer_ = pointer;
    pressText_ = std::move(pressText);
    skin = nullptr;
    color = {1, 1, 1, 1};
    depth = 0;
    blocked_ = false;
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

bool Gui::button(Rect r, std::string_view text) {
    const GuiSkin& s = skin ? *skin : defaultSkin();
    GuiElement e;
    e.kind = GuiElement::Kind::Button;
    e.text = std::string(text);
    e.rect = r;
    e.fontSize = s.button.fontSize;
    e.font = s.font;
    e.style = s.button;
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
    e.pressed = over && pointer_.down && pressedValid_ && pressedRect_ == r;
    bool clicked = !pressText_.empty() && pressText_ == text;
    if (pointer_.released && over && pressedValid_ && pressedRect_ == r) clicked = true;
    add(std::move(e));
    if (clicked) clicked_.emplace_back(text);
    return clicked;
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
