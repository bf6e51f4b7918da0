/*
 * Runs the game without a window for a set number of frames and writes its state as JSON, one
 * object per line. runSim checks the options, reads the input script, builds the game, applies the
 * settings and blackboard values and loads the scene, in that order. In each frame ScriptedInput
 * gives the input, the autopilot may add to it, and the logic runs before the GUI pass. Events
 * pile up between dump lines and are emptied once dumpLine has written them. The parsers of
 * scripts and options return a Result, so runSim can print the reason and return 2.
 */
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <span>
#include <sstream>

#include "ads/house_ad.h"
#include "engine/behaviour.h"
#include "engine/files.h"
#include "engine/json_limits.h"
#include "engine/registry.h"
#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/headless.h"
#include "platform/headless/json_out.h"
#include "platform/headless/temp_folder.h"

namespace tv {

using Json = nlohmann::ordered_json;

namespace {

// Writes a vector as [x, y, z]. In an array each element needs item() before its value, while in
// an object key() takes that place; the writers below all follow this pattern and close what they
// open.
void vec3(JsonOut& j, Vec3 v) {
    j.beginArray();
    for (float c : {v.x, v.y, v.z}) {
        j.item();
        j.value(c);
    }
    j.endArray();
}

void color(JsonOut& j, Color c) {
    j.beginArray();
    for (float x : {c.r, c.g, c.b, c.a}) {
        j.item();
        j.value(x);
    }
    j.endArray();
}

// A reference has three forms in the dump: null when the scene has no entity for it, "@" and the
// name for a template, and the bare id for any other entity. The "@" string keeps a template apart
// from a numeric id.
void refJson(JsonOut& j, const Scene& s, EntityRef r) {
    const Entity* e = s.get(r);
    if (!e) j.null();
    else if (e->isTemplate()) j.value("@" + e->name);
    else j.value(e->id());
}

// The field's access function gives an untyped pointer into the behaviour, so f.type alone decides
// the cast. A field registered with the wrong type would be read as something it isn't. Each case
// returns from inside the switch; the null at the end is for a type that has no case, so that the
// key already written still gets a value.
void fieldJson(JsonOut& j, const Scene& s, Behaviour& b, const FieldInfo& f) {
    void* p = f.access(b);
    switch (f.type) {
        case FieldType::Int:
            return j.value(*static_cast<int*>(p));
        case FieldType::Float:
            return j.value(*static_cast<float*>(p));
        case FieldType::Double:
            return j.value(*static_cast<double*>(p));
        case FieldType::Bool:
            return j.value(*static_cast<bool*>(p));
        // Texture and sound fields hold a name in a std::string, just as text fields do, so one
        // cast serves the three types.
        case FieldType::String:
        case FieldType::Texture:
        case FieldType::Sound:
            return j.value(std::string_view(*static_cast<std::string*>(p)));
        case FieldType::Ref:
        case FieldType::Template:
            return refJson(j, s, *static_cast<EntityRef*>(p));
        case FieldType::Vec2: {
            const Vec2 v = *static_cast<Vec2*>(p);
            j.beginArray();
            j.item();
            j.value(v.x);
            j.item();
            j.value(v.y);
            return j.endArray();
        }
        case FieldType::Vec3:
            return vec3(j, *static_cast<Vec3*>(p));
        case FieldType::Color:
            return color(j, *static_cast<Color*>(p));
        // Only the font and the two font sizes of a skin are written; a change to its other parts
        // doesn't show in the dump.
        case FieldType::Skin: {
            const GuiSkin& sk = *static_cast<GuiSkin*>(p);
            j.beginObject();
            j.key("font");
            j.value(std::string_view(sk.font));
            j.key("labelFontSize");
            j.value(sk.label.fontSize);
            j.key("buttonFontSize");
            j.value(sk.button.fontSize);
            return j.endObject();
        }
    }
    j.null();
}

// The state's fields by owner, in the order the owners first appear (the library's tree kept
// that order too).
void bbJson(JsonOut& j, const GameState& state) {
    const std::span<const StateField> fields = state.fields();
    // Indices into fields, grouped by owner. A vector of pairs keeps the order of first
    // appearance, which a sorted map would lose. With fields a.x, b.y, a.z the groups come out as
    // a: x, z and then b: y.
    std::vector<std::pair<std::string_view, std::vector<std::size_t>>> owners;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const StateField& f = fields[i];
        auto it = std::find_if(owners.begin(), owners.end(),
                               [&](const auto& o) { return o.first == f.owner; });
        // The owner is added before the field's type is looked at, so an owner with no int, float
        // or bool field still appears in the dump, as an empty object.
        if (it == owners.end()) it = owners.insert(owners.end(), {f.owner, {}});
        if (f.type == FieldType::Int || f.type == FieldType::Float || f.type == FieldType::Bool)
            it->second.push_back(i);
    }
    j.beginObject();
    for (const auto& [owner, indices] : owners) {
        j.key(owner);
        j.beginObject();
        for (std::size_t i : indices) {
            const StateField& f = fields[i];
            j.key(f.name);
            const void* p = state.value(f);
            if (f.type == FieldType::Int) j.value(*static_cast<const int*>(p));
            else if (f.type == FieldType::Float) j.value(*static_cast<const float*>(p));
            else j.value(*static_cast<const bool*>(p));
        }
        j.endObject();
    }
    j.endObject();
}

// The switch has no default, so a compiler can warn when a new kind is added without a name. The
// "?" is reached only by a value outside the listed kinds.
const char* kindName(GuiElement::Kind k) {
    switch (k) {
        case GuiElement::Kind::Label:
            return "label";
        case GuiElement::Kind::Button:
            return "button";
        case GuiElement::Kind::Texture:
            return "texture";
    }
    return "?";
}

// Takes the entity by non-const reference because fieldJson needs a mutable behaviour to reach its
// fields. "active" is written only when false and "text" only when the entity has some, so a
// reader must take a missing "active" as true.
void entityJson(JsonOut& j, const Scene& s, Entity& e) {
    j.beginObject();
    j.key("id");
    j.value(e.id());
    j.key("name");
    j.value(std::string_view(e.name));
    j.key("tag");
    j.value(std::string_view(e.tag));
    // one entry per class, where it first appears; two behaviours of one class show the last
    auto lastOf = [&](std::size_t i) {
        const std::string_view cls = e.behaviours[i]->className();
        for (std::size_t k = 0; k < i; ++k)
            if (e.behaviours[k]->className() == cls) return false;
        return true;
    };
    // This array names every behaviour, repeats included, while "fields" is an object and can hold
    // a class name once only.
    j.key("behaviours");
    j.beginArray();
    for (auto& b : e.behaviours) {
        j.item();
        j.value(b->className());
    }
    j.endArray();
    j.key("pos");
    vec3(j, e.position());
    j.key("rotZ");
    j.value(e.rotation().zDegrees());
    j.key("color");
    color(j, e.material.color);
    if (!e.active) {
        j.key("active");
        j.value(false);
    }
    if (e.hasText) {
        j.key("text");
        j.value(std::string_view(e.text));
    }
    j.key("fields");
    j.beginObject();
    for (std::size_t i = 0; i < e.behaviours.size(); ++i) {
        if (!lastOf(i)) continue;
        const std::string_view cls = e.behaviours[i]->className();
        Behaviour* b = e.behaviours[i].get();
        for (std::size_t k = i + 1; k < e.behaviours.size(); ++k)
            if (e.behaviours[k]->className() == cls) b = e.behaviours[k].get();
        j.key(cls);
        j.beginObject();
        for (const FieldInfo& f : b->behaviourClass().fields) {
            j.key(f.name);
            fieldJson(j, s, *b, f);
        }
        j.endObject();
    }
    j.endObject();
    j.endObject();
}

// The "type" key is written before the switch, so each case must start with the value that belongs
// to it. Spawn and Remove share a case because they carry the same data, an id and a name.
void eventJson(JsonOut& j, const GameEvent& e) {
    j.beginObject();
    j.key("type");
    switch (e.type) {
        case GameEvent::Type::Log:
            j.value("log");
            j.key("text");
            j.value(std::string_view(e.text));
            break;
        case GameEvent::Type::Scene:
            j.value("scene");
            j.key("number");
            j.value(e.number);
            break;
        case GameEvent::Type::Message:
            j.value("message");
            j.key("name");
            j.value(std::string_view(e.text));
            break;
        case GameEvent::Type::Url:
            j.value("url");
            j.key("text");
            j.value(std::string_view(e.text));
            break;
        case GameEvent::Type::Spawn:
        case GameEvent::Type::Remove:
            j.value(e.type == GameEvent::Type::Spawn ? "spawn" : "remove");
            j.key("id");
            j.value(e.id);
            j.key("name");
            j.value(std::string_view(e.text));
            break;
        case GameEvent::Type::Error:
            j.value("error");
            j.key("text");
            j.value(std::string_view(e.text));
            break;
        case GameEvent::Type::Quit:
            j.value("quit");
            break;
    }
    j.key("frame");
    j.value(e.frame);
    j.endObject();
}

}  // namespace

// Returns one JSON object without a line end; the caller adds it. The strings in extraEvents go in
// unchanged, so each must already be a complete JSON value, or the whole line becomes unreadable.
// They follow the game's own events in the array, so the position in it doesn't give the order in
// time between the two groups.
std::string dumpLine(Game& g, const std::vector<GameEvent>& events,
                     const std::vector<std::string>& extraEvents) {
    std::string out;
    // A starting size that spares most of the regrowing while a line is built; longer lines still
    // fit, as the string grows when it must.
    out.reserve(64 * 1024);
    JsonOut j(out);
    j.beginObject();
    j.key("frame");
    j.value(g.frameNumber());
    j.key("clock");
    j.value(g.clock.time());
    j.key("sceneTime");
    j.value(g.clock.sceneTime());
    j.key("timeScale");
    j.value(g.clock.timeScale);
    j.key("scene");
    j.value(g.scene().buildNumber());
    j.key("blackboard");
    bbJson(j, g.state());
    j.key("settings");
    j.beginObject();
    for (const auto& [k, v] : g.settings.values()) {
        j.key(k);
        // A setting is either an int or a float. std::get throws for anything else, so a third
        // type in the variant would need its own branch here.
        if (const int* i = std::get_if<int>(&v)) j.value(*i);
        else j.value(std::get<float>(v));
    }
    j.endObject();
    j.key("entities");
    j.beginArray();
    const Scene& s = g.scene();
    // Entities are written in the scene's own order. A slot in that order may hold no entity, and
    // is then skipped.
    for (std::uint32_t slot : s.order())
        if (Entity* e = s.at(slot)) {
            j.item();
            entityJson(j, s, *e);
        }
    j.endArray();
    j.key("events");
    j.beginArray();
    for (const GameEvent& e : events) {
        j.item();
        eventJson(j, e);
    }
    // the GUI and audio events, written as they happened
    for (const std::string& x : extraEvents) {
        j.item();
        j.raw(x);
    }
    j.endArray();
    j.endObject();
    return out;
}

namespace {

// Reads one JSON object per line and stops at the first error, with no partial result. Unknown
// keys are errors, so a misspelt one can't pass unnoticed. The label is used only to build the
// "label:line: " prefix of the messages.
Result<std::vector<InputLine>> parseScriptLines(std::string_view text, const std::string& label) {
    std::vector<InputLine> out;
    std::size_t pos = 0;
    int lineNo = 0;
    std::uint64_t lastFrame = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        // Steps past the line end. When the last line has none, end is the text's size and pos
        // becomes one more than that, which still ends the loop.
        pos = end + 1;
        // Blank and comment lines are counted too, so the number in a message matches what an
        // editor shows. The limit on script lines below counts only lines that hold input.
        ++lineNo;
        while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t'))
            raw.remove_suffix(1);
        // Only white space at the end was removed, so a comment must have its "#" in the first
        // column; with a space before it the line would be parsed as JSON and refused.
        if (raw.empty() || raw.front() == '#') continue;
        const std::string where = label + ":" + std::to_string(lineNo) + ": ";
        if (out.size() >= kMaxInputScriptLines)
            return Error{where + "more than the " + std::to_string(kMaxInputScriptLines) +
                         " lines of input a script may have"};
        Result<Json> parsed = parseJsonWithin<Json>(raw, {kMaxLineJsonDepth, kMaxLineJsonValues});
        // An error that starts with "malformed" falls through to the simpler "not a JSON object";
        // others, such as a limit passed, keep their own text. The test depends on how
        // parseJsonWithin words its errors.
        if (!parsed && parsed.error().rfind("malformed", 0) != 0)
            return Error{where + parsed.error()};
        if (!parsed || !parsed.value().is_object()) return Error{where + "not a JSON object"};
        Json& j = parsed.value();
        InputLine l;
        // Only an unsigned JSON integer will do: -1 and 2.0 are refused by the type test and 0 by
        // the comparison. The test for the key must come first, as the index operator would
        // otherwise add a missing one.
        if (!j.contains("frame") || !j["frame"].is_number_unsigned() ||
            j["frame"].get<std::uint64_t>() < 1)
            return Error{where + "\"frame\" must be a whole number from 1"};
        l.frame = j["frame"].get<std::uint64_t>();
        // Equal frame numbers are allowed, so one frame may be spread over several lines. Going
        // backwards isn't, because ScriptedInput walks the lines once, from front to back.
        if (l.frame < lastFrame) return Error{where + "frames must not go backwards"};
        lastFrame = l.frame;
        auto num = [&](const Json& v, const char* what) -> Result<float> {
            if (!v.is_number() || !std::isfinite(v.get<double>()))
                return Error{where + what + " must be a number"};
            return static_cast<float>(v.get<double>());
        };
        auto keys = [&](const Json& v, const char* what,
                        std::vector<std::string>& dst) -> Result<void> {
            if (!v.is_array()) return Error{where + what + " must be an array of key names"};
            for (const Json& k : v) {
                if (!k.is_string()) return Error{where + what + " must be an array of key names"};
                dst.push_back(k.get<std::string>());
            }
            return {};
        };
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = *it;
            if (k == "frame") continue;
            if (k == "axes") {
                if (!v.is_object()) return Error{where + "\"axes\" must be an object"};
                for (auto a = v.begin(); a != v.end(); ++a) {
                    Result<float> f = num(*a, "an axis value");
                    if (!f) return Error{f.error()};
                    // Axis values are held to the range -1 to 1 rather than refused: 1.7 becomes 1
                    // and -3 becomes -1.
                    const float c = std::fmax(-1.0f, std::fmin(1.0f, f.value()));
                    if (a.key() == "Horizontal") l.horizontal = c;
                    else if (a.key() == "Vertical") l.vertical = c;
                    else return Error{where + "unknown axis \"" + a.key() + "\""};
                }
            } else if (k == "fire1") {
                Result<float> f = num(v, "\"fire1\"");
                if (!f) return Error{f.error()};
                l.fire1 = f.value();
            } else if (k == "keysDown") {
                if (Result<void> r = keys(v, "\"keysDown\"", l.keysDown); !r)
                    return Error{r.error()};
            } else if (k == "keysUp") {
                if (Result<void> r = keys(v, "\"keysUp\"", l.keysUp); !r) return Error{r.error()};
            } else if (k == "touches") {
                if (!v.is_array()) return Error{where + "\"touches\" must be an array"};
                std::vector<Touch> ts;
                int id = 0;
                for (const Json& t : v) {
                    if (!t.is_object()) return Error{where + "each touch must be an object"};
                    Touch tc;
                    // The finger's id is its place in the array, so a finger must keep its place
                    // from line to line to stay the same one. If the first of two is left out once
                    // it has lifted, the second becomes finger 0.
                    tc.fingerId = id++;
                    for (auto f = t.begin(); f != t.end(); ++f) {
                        if (f.key() == "phase") {
                            if (!f->is_string())
                                return Error{where + "touch \"phase\" must be a string"};
                            const std::string ph = f->get<std::string>();
                            if (ph == "began") tc.phase = TouchPhase::Began;
                            else if (ph == "moved") tc.phase = TouchPhase::Moved;
                            else if (ph == "stationary") tc.phase = TouchPhase::Stationary;
                            else if (ph == "ended") tc.phase = TouchPhase::Ended;
                            else if (ph == "canceled") tc.phase = TouchPhase::Canceled;
                            else return Error{where + "unknown touch phase \"" + ph + "\""};
                        } else if (f.key() == "x" || f.key() == "y" || f.key() == "dx" ||
                                   f.key() == "dy") {
                            Result<float> n = num(*f, "a touch coordinate");
                            if (!n) return Error{n.error()};
                            (f.key() == "x"    ? tc.x
                             : f.key() == "y"  ? tc.y
                             : f.key() == "dx" ? tc.dx
                                               : tc.dy) = n.value();
                        } else {
                            return Error{where + "unknown touch key \"" + f.key() + "\""};
                        }
                    }
                    ts.push_back(tc);
                }
                // Set even for an empty array, which means that no finger is down any more. A line
                // without "touches" leaves the optional empty, and the earlier touches stay.
                l.touches = std::move(ts);
            } else if (k == "press") {
                if (!v.is_string()) return Error{where + "\"press\" must be a button text"};
                l.press = v.get<std::string>();
            } else if (k == "adResult") {
                // A value that isn't a string becomes "" here, which matches none of the three
                // names and so ends in the same error as an unknown one.
                const std::string r = v.is_string() ? v.get<std::string>() : "";
                if (r == "failed") l.adResult = AdResult::Failed;
                else if (r == "skipped") l.adResult = AdResult::Skipped;
                else if (r == "finished") l.adResult = AdResult::Finished;
                else
                    return Error{where +
                                 "\"adResult\" must be \"failed\", \"skipped\" or \"finished\""};
            } else {
                return Error{where + "unknown key \"" + k + "\""};
            }
        }
        out.push_back(std::move(l));
    }
    return out;
}

}  // namespace

Result<std::vector<InputLine>> parseInputScript(std::string_view text, const std::string& label) {
    Result<std::vector<InputLine>> r = parseScriptLines(text, label);
    if (!r) return Error{oneLine(r.error())};  // it quotes key names and texts of the script
    return r;
}

// The lines must be in rising order of frame, as parseInputScript makes sure: apply stops at the
// first line that lies ahead.
ScriptedInput::ScriptedInput(std::vector<InputLine> lines) : lines_(std::move(lines)) {}

// Takes in every line up to this frame that hasn't been used yet, so calls must come with rising
// frame numbers. Key presses and releases last for one call, while axes, fire, held keys and
// touches stay until a later line changes them. With "a" down at frame 5 and up at frame 8, it is
// held in frames 5 to 7 and reported as released in frame 8.
std::string ScriptedInput::apply(std::uint64_t frame, Input& in, HeadlessAds* ads) {
    held_.keysDown.clear();
    held_.keysUp.clear();
    std::string press;
    while (next_ < lines_.size() && lines_[next_].frame <= frame) {
        const InputLine& l = lines_[next_++];
        if (l.horizontal) held_.horizontal = *l.horizontal;
        if (l.vertical) held_.vertical = *l.vertical;
        if (l.fire1) held_.fire1 = *l.fire1;
        for (const std::string& k : l.keysDown) {
            held_.keysDown.push_back(k);
            // A key pressed again while held is reported as down once more but stays in the held
            // list once.
            if (!held_.key(k)) held_.keysHeld.push_back(k);
        }
        // Releases come after presses, so a key named in both lists of one line counts as pressed
        // and released in that frame and isn't held afterwards.
        for (const std::string& k : l.keysUp) {
            held_.keysUp.push_back(k);
            std::erase(held_.keysHeld, k);
        }
        if (l.touches) held_.touches = *l.touches;
        // what the player used last decides how prompts are worded
        if (!l.keysDown.empty()) held_.device = InputDevice::Keyboard;
        if (l.touches && !l.touches->empty()) held_.device = InputDevice::Touch;
        // A button press counts only in its exact frame: a line caught up with later still changes
        // the held input, but its press is dropped. When several lines of one frame name a button,
        // the last one wins.
        if (l.frame == frame && !l.press.empty()) press = l.press;
        if (l.adResult && ads) ads->scripted.push_back(*l.adResult);
    }
    in = held_;
    return press;
}

// Handles "owner.field=VALUE" and writes straight into the state; on an error nothing is changed.
// The first dot must stand before the "=", so "a.b=1.5" is split into a, b and 1.5, while "x=1.5"
// is refused because its only dot is in the value.
Result<void> setBlackboard(GameState& state, std::string_view a) {
    const auto eq = a.find('=');
    const auto dot = a.find('.');
    if (eq == std::string_view::npos || dot == std::string_view::npos || dot > eq)
        return Error{"--set expects owner.field=VALUE, got \"" + std::string(a) + "\""};
    const std::string owner(a.substr(0, dot)), name(a.substr(dot + 1, eq - dot - 1)),
        value(a.substr(eq + 1));
    const StateField* f = state.find(owner, name);
    if (!f) return Error{"--set: no blackboard field " + owner + "." + name};
    void* p = state.value(*f);
    const char* s = value.c_str();
    char* end = nullptr;
    switch (f->type) {
        case FieldType::Int: {
            long v = std::strtol(s, &end, 10);
            // The empty value needs its own test, since strtol stops at once on "" and leaves end
            // at the terminator, just as after a full number. Any other character left over, as in
            // "12x", makes *end non-zero.
            if (value.empty() || *end || v < -2147483648L || v > 2147483647L)
                return Error{"--set " + owner + "." + name + ": expected a whole number, got \"" +
                             value + "\""};
            if (v < -kMaxSharedCount || v > kMaxSharedCount)
                return Error{"--set " + owner + "." + name + ": " + value +
                             " is out of range (from -" + std::to_string(kMaxSharedCount) + " to " +
                             std::to_string(kMaxSharedCount) + ")"};
            *static_cast<int*>(p) = static_cast<int>(v);
            return {};
        }
        case FieldType::Float: {
            float v = std::strtof(s, &end);
            // strtof also accepts "inf" and "nan", and gives infinity for a number too large for a
            // float; isfinite turns all of these away.
            if (value.empty() || *end || !std::isfinite(v))
                return Error{"--set " + owner + "." + name + ": expected a number, got \"" + value +
                             "\""};
            if (std::fabs(v) > kMaxSharedValue)
                return Error{"--set " + owner + "." + name + ": " + value +
                             " is out of range (from -1000 to 1000)"};
            *static_cast<float*>(p) = v;
            return {};
        }
        case FieldType::Bool:
            if (value == "true" || value == "1") *static_cast<bool*>(p) = true;
            else if (value == "false" || value == "0") *static_cast<bool*>(p) = false;
            else
                return Error{"--set " + owner + "." + name + ": expected true or false, got \"" +
                             value + "\""};
            return {};
        default:
            return Error{"--set: unsupported field type"};
    }
}

// Tries the value as a whole number first and as a float only when characters are left over, so
// the spelling picks the stored type: "5" is stored as an int, "5.0" as a float. A value that
// reads fully as a whole number is either stored or refused here and never goes on to the float
// branch.
Result<void> setSetting(Settings& st, std::string_view a) {
    const auto eq = a.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return Error{"--setting expects KEY=VALUE, got \"" + std::string(a) + "\""};
    const std::string key(a.substr(0, eq)), value(a.substr(eq + 1));
    char* end = nullptr;
    const long i = std::strtol(value.c_str(), &end, 10);
    if (!value.empty() && !*end) {
        if (i < -2147483648L || i > 2147483647L)
            return Error{"--setting " + key + ": number out of range"};
        // The message reads the key's stored range without a check, which relies on inRange
        // failing only for keys that have one.
        if (!Settings::inRange(key, static_cast<int>(i)))
            return Error{"--setting " + key + ": " + value + " is out of range (" +
                         rangeText(*Settings::storedRange(key)) + ")"};
        st.setInt(key, static_cast<int>(i));
        return {};
    }
    const float f = std::strtof(value.c_str(), &end);
    if (value.empty() || *end || !std::isfinite(f))
        return Error{"--setting " + key + ": expected a number, got \"" + value + "\""};
    if (!Settings::inRange(key, f))
        return Error{"--setting " + key + ": " + value + " is out of range (" +
                     rangeText(*Settings::storedRange(key)) + ")"};
    st.setFloat(key, f);
    return {};
}

namespace {

// Appends to the string it is given rather than returning a new one, so the caller passes an empty
// one for each element. Colour, focus and "shown" are written only when they differ from the
// usual: a missing "color" means opaque white, and a missing "focused" means false.
void guiEventJson(std::string& out, const GuiElement& e, std::uint64_t frame) {
    JsonOut j(out);
    j.beginObject();
    j.key("type");
    j.value("gui");
    j.key("kind");
    j.value(kindName(e.kind));
    j.key("text");
    j.value(std::string_view(e.text));
    j.key("rect");
    j.beginArray();
    for (float v : {e.rect.x, e.rect.y, e.rect.w, e.rect.h}) {
        j.item();
        j.value(v);
    }
    j.endArray();
    j.key("fontSize");
    j.value(e.fontSize);
    j.key("depth");
    j.value(e.depth);
    if (e.color.a != 1 || e.color.r != 1 || e.color.g != 1 || e.color.b != 1) {
        j.key("color");
        color(j, e.color);
    }
    if (e.focused) {
        j.key("focused");
        j.value(true);
    }
    if (!e.shown.empty()) {
        j.key("shown");
        j.value(std::string_view(e.shown));
    }
    j.key("frame");
    j.value(frame);
    j.endObject();
}

// The event's single value means different things by action: a volume for the four actions tested
// below, and a flag for Loop, where anything but 0 is true. For other actions the value is left
// out.
std::string audioEventJson(const AudioEvent& a, std::uint64_t frame) {
    std::string out;
    JsonOut j(out);
    j.beginObject();
    j.key("type");
    j.value("audio");
    j.key("action");
    j.value(audioActionName(a.action));
    j.key("entity");
    j.value(a.entity);
    if (!a.clip.empty()) {
        j.key("clip");
        j.value(std::string_view(a.clip));
    }
    if (a.action == AudioEvent::Action::Volume || a.action == AudioEvent::Action::Listener ||
        a.action == AudioEvent::Action::Play || a.action == AudioEvent::Action::PlayOnce) {
        j.key("volume");
        j.value(a.value);
    }
    if (a.action == AudioEvent::Action::Loop) {
        j.key("loop");
        j.value(a.value != 0);
    }
    j.key("frame");
    j.value(frame);
    j.endObject();
    return out;
}

}  // namespace

// Has three outcomes: a number, an empty optional when the text isn't all digits and so must be a
// file, or an error for digits that are out of range. "12" gives 12, "-1" and "level.json" count
// as files, and 1000001 is an error instead of being looked for as a file.
Result<std::optional<int>> sceneNumberArg(std::string_view scene) {
    if (scene.empty() || scene.find_first_not_of("0123456789") != std::string_view::npos)
        return std::optional<int>{};
    int n = 0;
    const auto [end, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), n);
    // from_chars reports a number too big for an int through ec, so such digits get the same
    // message as those over the limit.
    if (ec != std::errc{} || end != scene.data() + scene.size() || n > 1000000)
        return Error{"scene number " + std::string(scene) + " is out of range (from 0 to 1000000)"};
    return std::optional<int>{n};
}

// Returns 0 when the run was written out and 2 for a bad option, a failed load or a failed write.
// Options are checked before the game is built.
int runSim(const SimOptions& o, std::ostream& err) {
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(o.dt > 0 && o.dt <= kMaxSimFrameTime)) {
        err << "talvon sim: --dt must be a number of seconds from 0 to 10 (more than 0)\n";
        return 2;
    }
    if (o.frames < 1 || o.frames > kMaxSimFrames) {
        err << "talvon sim: --frames must be from 1 to " << kMaxSimFrames << "\n";
        return 2;
    }
    if (o.dumpEvery > kMaxSimFrames) {
        err << "talvon sim: --dump-every must be from 0 to " << kMaxSimFrames << "\n";
        return 2;
    }
    const Result<std::optional<int>> number = sceneNumberArg(o.scene);
    if (!number) {
        err << "talvon sim: --scene: " << number.error() << "\n";
        return 2;
    }
    if (o.screenW <= 0 || o.screenH <= 0) {
        err << "talvon sim: --screen must be WIDTHxHEIGHT in pixels\n";
        return 2;
    }
    // Stands in for the ad service in every mode but "house". There the game is given the HouseAd
    // instead, so "adResult" lines in a script are still queued here but don't reach the game.
    HeadlessAds ads;
    if (o.ads == "ready") ads.ready = true;
    else if (o.ads == "unready") ads.ready = false;
    else if (o.ads == "fail") ads.outcome = AdResult::Failed;
    else if (o.ads == "skip") ads.outcome = AdResult::Skipped;
    else if (o.ads == "finish") ads.outcome = AdResult::Finished;
    else if (o.ads != "house") {
        err << "talvon sim: --ads must be ready, unready, fail, skip, finish or house\n";
        return 2;
    }
    // The whole script is read and parsed before the game exists, so an error in its last line
    // stops the run before the first frame.
    std::vector<InputLine> lines;
    if (!o.inputFile.empty()) {
        Result<std::string> text = readRegularFile(o.inputFile, kMaxInputScriptBytes);
        if (!text) {
            err << "talvon sim: the input script " << oneLine(o.inputFile) << " " << text.error()
                << "\n";
            return 2;
        }
        Result<std::vector<InputLine>> r = parseInputScript(text.value(), o.inputFile);
        if (!r) {
            err << "talvon sim: " << r.error() << "\n";
            return 2;
        }
        lines = std::move(r.value());
    }
    // Without a settings file the run gets one in a temporary folder of its own. The folder object
    // is declared outside the block below, so it outlives the game and the storage that uses the
    // path.
    std::string settingsPath = o.settingsFile;
    std::optional<TempFolder> temp;
    if (settingsPath.empty()) {
        temp.emplace("sim");
        if (temp->path().empty()) {
            err << "talvon sim: cannot make a temporary folder for the settings\n";
            return 2;
        }
        settingsPath = temp->path() + "/settings.json";
    }
    int status = 0;
    {
        bool quitAsked = false;  // the run ends with the frame in which the player quit
        HouseAd house;           // --ads house: the trailer the desktop and the browser play
        Services services;
        services.ads = o.ads == "house" ? static_cast<AdService*>(&house) : &ads;
        // The callback holds a reference to quitAsked, which is therefore declared before the game
        // and outlives it. It only sets the flag; the loop below still finishes the frame and
        // writes its line.
        services.quit = [&quitAsked] { quitAsked = true; };
        GameOptions opts;
        opts.recordEvents = true;
        Game game(gameRegistry(), BuildList::bundled(), services,
                  std::make_unique<FileSettingsStorage>(settingsPath), opts);
        house.attach(game);
        // Settings and blackboard values go in before the scene is loaded, so they are already in
        // place when its load begins.
        for (const std::string& s : o.settings)
            if (Result<void> r = setSetting(game.settings, s); !r) {
                err << "talvon sim: " << r.error() << "\n";
                return 2;
            }
        for (const std::string& s : o.sets)
            if (Result<void> r = setBlackboard(game.state(), s); !r) {
                err << "talvon sim: " << r.error() << "\n";
                return 2;
            }
        Result<void> loaded =
            number.value() ? game.loadScene(*number.value()) : game.loadSceneFile(o.scene);
        if (!loaded) {
            err << "talvon sim: " << loaded.error() << "\n";
            return 2;
        }
        // The dump file is opened only after the scene has loaded: opening empties it, so a run
        // that fails earlier leaves an existing dump as it was.
        std::ofstream file;
        std::ostream* out = &std::cout;
        if (!o.dumpFile.empty()) {
            file.open(o.dumpFile, std::ios::binary | std::ios::trunc);
            if (!file) {
                err << "talvon sim: cannot write " << o.dumpFile << "\n";
                return 2;
            }
            out = &file;
        }
        ScriptedInput script(std::move(lines));
        std::vector<GameEvent> events;
        std::vector<std::string> extra;
        bool wasDown = false;
        Autopilot pilot;
        const int firstScene = game.scene().buildNumber();
        for (std::uint64_t k = 1; k <= o.frames; ++k) {
            // Replaces the whole input with the script's, so what the autopilot put there in the
            // frame before doesn't carry over.
            std::string press = script.apply(k, game.input, &ads);
            if (o.autopilot) {
                // The autopilot works on top of the script's input and is asked every frame, even
                // when its button isn't used; a button from the script goes first.
                const std::string pilotPress = pilot.decide(game, game.input);
                if (press.empty()) press = pilotPress;
            }
            game.logic(static_cast<float>(o.dt));
            // the first touch doubles as the GUI pointer (GUI y grows downwards)
            GuiPointer ptr;
            // Turns the touch into a pointer with edges. Pressed and released are true only in the
            // frame where the state changes, found by comparing with wasDown. A touch that begins
            // in frame 5 and ends in frame 8 is pressed in 5, down in 5 to 7 and released in 8. On
            // a screen 800 high, a touch at y 100 becomes GUI y 700.
            if (!game.input.touches.empty()) {
                const Touch& t = game.input.touches.front();
                ptr.x = t.x;
                ptr.y = static_cast<float>(o.screenH) - t.y;
                const bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
                ptr.down = down;
                ptr.pressed = down && !wasDown;
                ptr.released = !down && wasDown;
                wasDown = down;
            } else {
                // A touch that vanishes without an ended or canceled phase still releases the
                // pointer, once.
                ptr.released = wasDown;
                wasDown = false;
            }
            game.guiPass(o.screenW, o.screenH, ptr, press);
            // Collected after the GUI pass, so what a button press sets off counts in the same
            // frame. Both lists are emptied every frame but kept here until the next dump line.
            for (GameEvent& e : game.takeEvents()) events.push_back(std::move(e));
            for (const AudioEvent& a : game.audio.take()) extra.push_back(audioEventJson(a, k));
            const bool changed = o.untilSceneChange && game.scene().buildNumber() != firstScene;
            // Testing dumpEvery first keeps a 0, which turns the regular lines off, away from the
            // modulo. The last frame always gets a line: 150 frames with a dump every 60 give
            // lines at 60, 120 and 150. The line at 120 holds the game and audio events of frames
            // 61 to 120, but the GUI of frame 120 alone.
            if ((o.dumpEvery && k % o.dumpEvery == 0) || k == o.frames || changed || quitAsked) {
                // the GUI of the frame a line is written for, not of every frame before it
                for (const GuiElement& e : game.gui.elements()) {
                    extra.emplace_back();
                    guiEventJson(extra.back(), e, k);
                }
                *out << dumpLine(game, events, extra) << '\n';
                events.clear();
                extra.clear();
            }
            if (changed || quitAsked) break;
        }
        // A failed write leaves the stream in a failed state, so one test after the flush covers
        // all the lines, including text that was still in the buffer.
        out->flush();
        if (!*out) {
            err << "talvon sim: cannot write the dump to "
                << (o.dumpFile.empty() ? std::string("standard output") : oneLine(o.dumpFile))
                << "\n";
            status = 2;
        }
    }
    return status;
}

}  // namespace tv
