/*
 * Turns the JSON text of a scene into a Scene of templates and placed entities, or into an error
 * that names the file at fault. Both public functions end in loadSceneFromText, which parses the
 * text and gives the tree to a Loader made for that one load. The Loader runs three passes in a
 * fixed order: it builds the entities depth first, with included files ahead of the file that
 * names them, then fills in the "@name" references, then runs the checks of the behaviour classes.
 * Counts of bytes, JSON values, entities and included files run over the whole load rather than
 * per file. The first error ends the load and the half-built scene is dropped with it.
 */
#include "engine/loader.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/behaviour.h"
#include "engine/files.h"
#include "engine/game.h"
#include "engine/gui.h"
#include "engine/json_limits.h"
#include "engine/registry.h"

namespace tv {

using Json = nlohmann::ordered_json;

namespace {

// Levels of "children" below a top-level entity, which itself is level 0: a child at level 32 is
// still built, one at level 33 is refused. It bounds the recursion of entity().
constexpr int kMaxDepth = 32;

// What the entity keys accept (behaviour fields have their own ranges, in the registry).
// (drawing clamps colours to [0, 1]; wider values give fades their headroom)
constexpr NumberRange kColourRange{-1000, 1000};
// Values outside are refused with an error, not clamped, so a volume of 1.5 fails the load.
constexpr NumberRange kVolumeRange{0, 1};
// Applies to a collider's circle radius and to both sides of its box, but not to its offset, which
// may be negative.
constexpr NumberRange kSizeRange{0, 1e4};
constexpr NumberRange kFontSizeRange{1, 400};
constexpr NumberRange kLayerRange{-10000, 10000};

// Scene text parsed within the depth and the share of the load's values left: copying, printing
// and freeing a tree recurse once per level, and a tree takes many times the memory of its text.
Result<Json> parseSceneText(std::string_view text, const std::string& label,
                            std::size_t& valuesLeft) {
    // Taken even when the parse fails, because the count is what tells a text with too many values
    // from a malformed one.
    std::size_t counted = 0;
    Result<Json> root = parseJsonWithin<Json>(text, {kMaxJsonDepth, valuesLeft}, true, &counted);
    if (!root) {
        // parseJsonWithin stops one past its limit, so counted exceeds valuesLeft only when the
        // values ran out. Its own message would quote what was left for this file, a number that
        // means nothing to the scene's writer; this one quotes the limit for the whole scene.
        if (counted > valuesLeft)
            return Error{label + ": the scene with its includes holds more than " +
                         std::to_string(kMaxSceneValues) + " JSON values"};
        return Error{label + ": " + root.error()};
    }
    // The caller's count goes down, so files share one allowance: with 1000 values left, a file of
    // 300 leaves 700 for the files read after it. It cannot wrap below zero, since a parse that
    // succeeded counted at most valuesLeft.
    valuesLeft -= counted;
    return root;
}

// The value as compact JSON for an error message, at most 40 characters long: a longer dump keeps
// its first 37 and gets "...", while one of exactly 40 stays whole.
std::string describe(const Json& v) {
    std::string s = v.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// An instance whose class has its own check, run once the references are resolved.
struct PendingCheck {
    // The behaviour is found again through its entity and index, so this record holds no pointer
    // to the instance.
    EntityRef entity;
    std::size_t index;  // among the entity's behaviours
    const BehaviourClass* cls;
    std::string where;  // entity path and ".behaviours.<class>"
    std::string file;
};

// A reference read from the file but not yet looked up, as its target may stand further down or in
// a file not yet finished. The texts are copies, so that an error found after the building pass
// can still name the right file and path.
struct PendingRef {
    // Points straight into the behaviour's field, so the behaviour object must stay at its address
    // until resolveRefs has run. Behaviours live on the heap behind a unique_ptr, and moving that
    // pointer into the entity's list does not move the object.
    EntityRef* slot;
    FieldType type;
    // The text after the "@", such as "door" or "door/handle".
    std::string target;
    std::string where;
    EntityRef owner;  // entity whose behaviour holds the reference
    std::string file;
};

// The state of one load. The counters and lists are never reset, so each scene needs a Loader of
// its own, and the Game and Scene must outlive it.
class Loader {
public:
    // textBytes and valuesLeft carry over what the main text has already used, so that its
    // includes and repeats draw on the remainder and not on a fresh allowance.
    Loader(Game& g, Scene& s, std::string label, std::size_t textBytes, std::size_t valuesLeft,
           ClassChecks checks)
        : game_(g),
          scene_(s),
          label_(std::move(label)),
          expanded_(textBytes),
          valuesLeft_(valuesLeft),
          checks_(checks) {}

    // References can be resolved only when every file has been placed, because a name may be used
    // before it is defined. The class checks come last so that they see fields with their
    // references filled in.
    Result<void> run(const Json& root) {
        if (Result<void> r = section(root, label_, 0); !r) return r;
        if (Result<void> r = resolveRefs(); !r) return r;
        return classChecks();
    }

private:
    // One file's "include", "templates" and "entities"; included files come first, so what
    // they define can be referred to.
    Result<void> section(const Json& root, const std::string& file, int depth) {
        // Names the file handed to this call. fail() would name label_, which is set to this file
        // only while its entities are being placed.
        auto failIn = [&](const std::string& path, const std::string& msg) {
            return Error{file + ": " + (path.empty() ? "" : path + ": ") + msg};
        };
        if (!root.is_object())
            return failIn("",
                          "the top level must be an object with \"templates\" and \"entities\"");
        // A misspelt section name is an error and is not passed over, and this is found before any
        // include is read.
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "templates" && it.key() != "entities" && it.key() != "include")
                return failIn("", "unknown key \"" + it.key() +
                                      "\" (expected \"include\", \"templates\" or \"entities\")");
        if (root.contains("include")) {
            const Json& inc = root["include"];
            if (!inc.is_array()) return failIn("include", "expected an array of scene file names");
            for (std::size_t i = 0; i < inc.size(); ++i) {
                const std::string where = "include[" + std::to_string(i) + "]";
                if (!inc[i].is_string()) return failIn(where, "expected a file name");
                // The is_string test above has to come first: get throws on a value of another
                // type, and the core runs without exceptions. The same order, type test and then
                // get, holds throughout the loader.
                const std::string name = inc[i].get<std::string>();
                if (!safeName(name))
                    return failIn(
                        where, "\"" + name + "\" must be a relative path inside the scenes folder");
                // The main file is depth 0, so a file at depth 8 can still be read, but it may not
                // include anything itself.
                if (depth >= 8) return failIn(where, "includes nested deeper than 8 levels");
                // Include names are relative to the folder of the file that holds them:
                // "parts/b.json" in "scenes/a.json" gives "scenes/parts/b.json". A file name
                // without a slash counts as lying in ".".
                const std::string dir =
                    file.rfind('/') == std::string::npos ? "." : file.substr(0, file.rfind('/'));
                const std::string path = dir + "/" + name;
                // Compares with the files still being read, not with all read so far, so two files
                // may each include a third without being taken for a cycle.
                for (const std::string& open : including_)
                    if (open == path) return failIn(where, "\"" + name + "\" includes itself");
                // Counts each reading over the whole load, so a file included from two places
                // counts twice.
                if (++includes_ > kMaxSceneIncludes)
                    return failIn(where, "the scene reads more than " +
                                             std::to_string(kMaxSceneIncludes) + " included files");
                // the scenes folder is what the includes may read: no link may lead out of it
                if (const std::string link = symlinkOnPath(dir, name); !link.empty())
                    return failIn(where,
                                  link + "; includes must be files inside the scenes folder");
                Result<std::string> read = readRegularFile(path, kMaxSceneBytes, Links::Refuse);
                // rfind with position 0 tests for a prefix. The words "is more" from
                // readRegularFile mark a file over the size limit, and the sentence is finished
                // here; if the wording there changes, this test and those in loadSceneFromFile
                // must follow.
                if (!read)
                    return failIn(
                        where,
                        "\"" + name + "\" " + read.error() +
                            (read.error().rfind("is more", 0) == 0 ? " a scene may have" : ""));
                const std::string& text = read.value();
                // The bytes are charged before the text is parsed, so a text that would pass the
                // total is never turned into a tree.
                if (!spend(text.size())) return failIn(where, tooMuch());
                Result<Json> sub = parseSceneText(text, path, valuesLeft_);
                if (!sub) return Error{sub.error()};
                // Listed only while its own section is read, and removed before the result is
                // looked at, so the list is right on both outcomes.
                including_.push_back(path);
                Result<void> r = section(sub.value(), path, depth + 1);
                including_.pop_back();
                if (!r) return r;
            }
        }
        // Templates are placed before entities whatever their order in the file. References do not
        // depend on this, as they are resolved later.
        for (const char* sec : {"templates", "entities"}) {
            if (!root.contains(sec)) continue;
            const Json& list = root[sec];
            if (!list.is_array()) return failIn(sec, "expected an array of entities");
            const bool isTemplate = std::string_view(sec) == "templates";
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string path = std::string(sec) + "[" + std::to_string(i) + "]";
                // fail(), the table of names and the pending records all take the file name from
                // label_, so it is set around each placement and put back even when the placement
                // failed.
                const std::string saved = label_;
                label_ = file;
                Result<void> r = placeAll(list[i], path, isTemplate);
                label_ = saved;
                if (!r) return r;
            }
        }
        return {};
    }

    // An entity, or the copies of one with "repeat": {"count": N, "step": [dx, dy], "rotZ": d}.
    Result<void> placeAll(const Json& v, const std::string& path, bool isTemplate) {
        // A value that is not an object goes on to placeOne as well, where entity() reports it, so
        // that the message exists in one place.
        if (!v.is_object() || !v.contains("repeat")) return placeOne(v, path, isTemplate);
        const Json& rep = v["repeat"];
        const std::string rp = path + ".repeat";
        if (!rep.is_object()) return fail(rp, "expected {\"count\": N, \"step\": [dx, dy]}");
        // Defaults for keys left out: without "count" there is one copy, without "step" all copies
        // share one position, without "rotZ" they are not turned.
        int count = 1;
        Vec3 step{0, 0, 0};
        float turn = 0;
        for (auto it = rep.begin(); it != rep.end(); ++it) {
            if (it.key() == "count") {
                // Whole numbers of 2^63 and more turn negative when read as a signed 64-bit value,
                // so the lower bound refuses them too.
                if (!it->is_number_integer() || it->get<std::int64_t>() < 1 ||
                    it->get<std::int64_t>() > 1000)
                    return fail(rp + ".count", "expected a whole number from 1 to 1000");
                count = it->get<int>();
            } else if (it.key() == "step") {
                Result<Vec3> r = vec(*it, rp + ".step", 2, 3, 0);
                if (!r) return Error{r.error()};
                step = r.value();
            } else if (it.key() == "rotZ") {
                Result<float> r = number(*it, rp + ".rotZ");
                if (!r) return Error{r.error()};
                turn = r.value();
            } else {
                return fail(rp + "." + it.key(), "unknown repeat key \"" + it.key() + "\"");
            }
        }
        // The entity's own position is read here because every copy starts from it; entity() reads
        // the computed one again for each copy. An error in it is thus reported once, against the
        // original path without a copy number.
        Vec3 base{0, 0, 0};
        if (v.contains("pos")) {
            Result<Vec3> r = vec(v["pos"], path + ".pos", 2, 3, 0);
            if (!r) return Error{r.error()};
            base = r.value();
        }
        float baseRot = 0;
        if (v.contains("rotZ")) {
            Result<float> r = number(v["rotZ"], path + ".rotZ");
            if (!r) return Error{r.error()};
            baseRot = r.value();
        }
        // every copy is a full entity: a long row of a big entity could exhaust memory
        if (!spend(static_cast<std::size_t>(count) * v.dump().size()))
            return fail(rp + ".count", tooMuch());
        // With "pos" [0, 1], "step" [2, 0] and a count of 3, the copies stand at x = 0, 2 and 4
        // with y = 1. An entity called "coin" becomes "coin_1", "coin_2" and "coin_3", and errors
        // name them as entities[4]#1 and so on.
        for (int i = 0; i < count; ++i) {
            Json copy = v;
            // entity() knows no "repeat" key and would refuse it. For the same reason a child
            // cannot be repeated, only an entity in the top-level lists.
            copy.erase("repeat");
            const float k = static_cast<float>(i);
            // The sums go back in as JSON and pass through the same range checks as a written
            // position, so a large step that overflows to infinity is refused.
            copy["pos"] =
                Json::array({base.x + step.x * k, base.y + step.y * k, base.z + step.z * k});
            // Written only if there is a turn or a starting angle; otherwise the copy keeps the
            // rotation a new entity has.
            if (turn != 0 || v.contains("rotZ")) copy["rotZ"] = baseRot + turn * k;
            // Numbering keeps the copies from clashing as duplicate names, and references must
            // then use the numbered form, "@coin_1". A single copy keeps its plain name, and a
            // name that is not a string is left for entity() to refuse.
            if (v.contains("name") && v["name"].is_string() && count > 1)
                copy["name"] = v["name"].get<std::string>() + "_" + std::to_string(i + 1);
            if (Result<void> r = placeOne(copy, path + "#" + std::to_string(i + 1), isTemplate); !r)
                return r;
        }
        return {};
    }

    // Builds one top-level entity with its children and enters its name in the table that
    // references start from. Children are not entered, so their names may repeat; they are reached
    // by a path such as "@door/handle".
    Result<void> placeOne(const Json& v, const std::string& path, bool isTemplate) {
        Result<EntityRef> r = entity(v, path, isTemplate, nullptr, 0);
        if (!r) return Error{r.error()};
        Entity* e = scene_.get(r.value());
        // Any number of entities may go without a name or have an empty one, but no reference can
        // reach them directly.
        if (!e->name.empty()) {
            // One table serves templates, placed entities and all included files, so a template
            // and a placed entity cannot share a name either. The stored place lets the message
            // point at the first user of the name.
            if (names_.count(e->name))
                return fail(path, "duplicate name \"" + e->name + "\" (also " +
                                      names_[e->name].second + ")");
            names_[e->name] = {r.value(), label_ + ": " + path};
        }
        return {};
    }

    // Accepts letters, digits and _ - . / only, which also keeps out backslashes and drive colons.
    // Any ".." is refused, even inside a name such as "a..b".
    static bool safeName(const std::string& n) {
        if (n.empty() || n[0] == '/' || n.find("..") != std::string::npos) return false;
        // isalnum is undefined for negative values other than EOF, and char may be signed, hence
        // the cast.
        for (char c : n)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
                  c == '/'))
                return false;
        return true;
    }

private:
    // For errors found while entities are being placed, when label_ is the file in hand. The later
    // passes use the file name kept in their own records.
    Error fail(const std::string& path, const std::string& msg) const {
        return Error{label_ + ": " + (path.empty() ? "" : path + ": ") + msg};
    }

    // The place with the entity's name added if it has one, as in entities[3] "door".
    static std::string where(const std::string& path, const std::string& name) {
        return name.empty() ? path : path + " \"" + name + "\"";
    }

    Result<float> number(const Json& v, const std::string& path,
                         NumberRange range = kDefaultFloatRange) {
        if (!v.is_number()) return fail(path, "expected a number, got " + describe(v));
        const double d = v.get<double>();
        // Must come before the cast to float, which is undefined for a finite double beyond
        // float's range: 1e39 is a fine double but no float. The isfinite test also catches NaN,
        // for which the comparison would be false.
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
            return fail(path, "number " + describe(v) + " is out of range");
        // Tested on the double, so that rounding to float cannot bring a value just outside the
        // range back in.
        if (!range.holds(d))
            return fail(path,
                        "number " + describe(v) + " is out of range (" + rangeText(range) + ")");
        return static_cast<float>(d);
    }

    // A whole number within `range`.
    Result<int> whole(const Json& v, const std::string& path, NumberRange range) {
        if (!v.is_number_integer())
            return fail(path, "expected a whole number, got " + describe(v));
        const bool in = v.is_number_unsigned() ? v.get<std::uint64_t>() <= range.max
                                               : range.holds(double(v.get<std::int64_t>()));
        if (!in)
            return fail(path,
                        "number " + describe(v) + " is out of range (" + rangeText(range) + ")");
        return static_cast<int>(v.get<std::int64_t>());
    }

    // maxN may be at most 3, the size of the array below. Numbers left out take `fill`: 0 for a
    // position, 1 for a scale, so a scale of [2, 3] becomes (2, 3, 1).
    Result<Vec3> vec(const Json& v, const std::string& path, int minN, int maxN, float fill,
                     NumberRange range = kDefaultFloatRange) {
        if (!v.is_array() || int(v.size()) < minN || int(v.size()) > maxN)
            return fail(path, "expected an array of " + std::to_string(minN) +
                                  (minN == maxN ? "" : " to " + std::to_string(maxN)) +
                                  " numbers, got " + describe(v));
        float out[3] = {fill, fill, fill};
        for (std::size_t i = 0; i < v.size(); ++i) {
            Result<float> f = number(v[i], path + "[" + std::to_string(i) + "]", range);
            if (!f) return Error{f.error()};
            out[i] = f.value();
        }
        return Vec3{out[0], out[1], out[2]};
    }

    Result<Color> color(const Json& v, const std::string& path) {
        if (!v.is_array() || v.size() < 3 || v.size() > 4)
            return fail(path, "expected a colour [r, g, b] or [r, g, b, a], got " + describe(v));
        // A colour of three numbers keeps the fourth at 1, so [1, 0, 0] is opaque red.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); ++i) {
            Result<float> f = number(v[i], path + "[" + std::to_string(i) + "]", kColourRange);
            if (!f) return Error{f.error()};
            c[i] = f.value();
        }
        return Color{c[0], c[1], c[2], c[3]};
    }

    Result<std::string> string(const Json& v, const std::string& path) {
        if (!v.is_string()) return fail(path, "expected a string, got " + describe(v));
        // Taken by reference, so a text over the limit is refused without being copied.
        const std::string& s = v.get_ref<const std::string&>();
        if (s.size() > kMaxSceneText)
            return fail(path, "text of " + std::to_string(s.size()) + " bytes is longer than the " +
                                  std::to_string(kMaxSceneText) + " a scene text may have");
        // Lines are newlines plus one: an empty text has one line, and "a\n" has two.
        std::size_t lines = 1;
        for (char c : s) lines += c == '\n';
        if (lines > kMaxSceneTextLines)
            return fail(path, "text of " + std::to_string(lines) + " lines is longer than the " +
                                  std::to_string(kMaxSceneTextLines) + " a scene text may have");
        return s;
    }

    // Changes only the keys present and leaves the rest of the style as it came in, so a scene can
    // adjust a single setting. On an error the keys before it are already applied, which does no
    // harm because the whole load fails.
    Result<void> style(const Json& v, const std::string& path, GuiStyle& s) {
        if (!v.is_object()) return fail(path, "expected a style object");
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string p = path + "." + it.key();
            const std::string& k = it.key();
            if (k == "fontSize") {
                Result<int> n = whole(*it, p, kFontSizeRange);
                if (!n) return Error{n.error()};
                s.fontSize = n.value();
            } else if (k == "color" || k == "hoverColor") {
                Result<Color> c = color(*it, p);
                if (!c) return Error{c.error()};
                (k == "color" ? s.textColor : s.hoverTextColor) = c.value();
            } else if (k == "align") {
                // The position in this list is cast to TextAlign, so the order must match the
                // enum: "upperRight" is entry 2. A new alignment must be added in both places, and
                // to the loop's count of 9.
                static const char* names[] = {"upperLeft",  "upperCenter",  "upperRight",
                                              "middleLeft", "middleCenter", "middleRight",
                                              "lowerLeft",  "lowerCenter",  "lowerRight"};
                Result<std::string> a = string(*it, p);
                if (!a) return Error{a.error()};
                bool found = false;
                for (int i = 0; i < 9; ++i)
                    if (a.value() == names[i]) s.align = TextAlign(i), found = true;
                if (!found) return fail(p, "unknown alignment \"" + a.value() + "\"");
            } else if (k == "normal" || k == "hover" || k == "active") {
                // Only the text is checked and stored; nothing here looks up whether such an image
                // exists.
                Result<std::string> t = string(*it, p);
                if (!t) return Error{t.error()};
                (k == "normal" ? s.normal : k == "hover" ? s.hover : s.active) = t.value();
            } else {
                return fail(p, "unknown style key \"" + k + "\"");
            }
        }
        return {};
    }

    Result<void> skin(const Json& v, const std::string& path, GuiSkin& s) {
        if (!v.is_object())
            return fail(path, "expected a skin object {\"font\", \"label\", \"button\"}");
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string p = path + "." + it.key();
            if (it.key() == "font") {
                Result<std::string> f = string(*it, p);
                if (!f) return Error{f.error()};
                s.font = f.value();
            } else if (it.key() == "label") {
                if (Result<void> r = style(*it, p, s.label); !r) return r;
            } else if (it.key() == "button") {
                if (Result<void> r = style(*it, p, s.button); !r) return r;
            } else {
                return fail(p, "unknown skin key \"" + it.key() + "\"");
            }
        }
        return {};
    }

    // Unlike the plain range error, names the field and the range its class declared for it.
    Error outOfRange(const std::string& path, const Json& v, const FieldInfo& f) const {
        return fail(path, "number " + describe(v) + " is out of range (" + f.name + " takes " +
                              rangeText(f.range) + ")");
    }

    // Checks one value against the field's declared type and writes it into the behaviour. A
    // reference is only queued here, with `owner` as the entity that holds it.
    Result<void> field(Behaviour& b, const FieldInfo& f, const Json& v, const std::string& path,
                       EntityRef owner) {
        // An untyped pointer to the member, so f.type is all that says what lies there. Each case
        // must cast to the type its member really has, or the write damages the object.
        void* p = f.access(b);
        switch (f.type) {
            case FieldType::Int: {
                if (!v.is_number_integer())
                    return fail(path, "expected a whole number, got " + describe(v));
                // An unsigned value is compared as unsigned first, since 18446744073709551615 read
                // as signed would be -1 and pass. Without the 32-bit limits, 4294967297 would be
                // cut down to 1 by the cast.
                if (v.is_number_unsigned() ? v.get<std::uint64_t>() > 2147483647u
                                           : (v.get<std::int64_t>() > 2147483647 ||
                                              v.get<std::int64_t>() < -2147483648LL))
                    return fail(path, "number " + describe(v) + " is out of the 32-bit range");
                if (!f.range.holds(static_cast<double>(v.get<std::int64_t>())))
                    return outOfRange(path, v, f);
                *static_cast<int*>(p) = static_cast<int>(v.get<std::int64_t>());
                return {};
            }
            case FieldType::Float: {
                // The widest float range is passed on purpose, so that number() refuses only what
                // no float can hold and the field's own range gives the more exact message below.
                Result<float> n = number(v, path, {-FLT_MAX, FLT_MAX});
                if (!n) return Error{n.error()};
                if (!f.range.holds(v.get<double>())) return outOfRange(path, v, f);
                *static_cast<float*>(p) = n.value();
                return {};
            }
            case FieldType::Double: {
                if (!v.is_number()) return fail(path, "expected a number, got " + describe(v));
                const double d = v.get<double>();
                if (!std::isfinite(d))
                    return fail(path, "number " + describe(v) + " is out of range");
                if (!f.range.holds(d)) return outOfRange(path, v, f);
                *static_cast<double*>(p) = d;
                return {};
            }
            case FieldType::Bool:
                if (!v.is_boolean())
                    return fail(path, "expected true or false, got " + describe(v));
                *static_cast<bool*>(p) = v.get<bool>();
                return {};
            case FieldType::String:
            case FieldType::Texture:
            case FieldType::Sound: {
                Result<std::string> s = string(v, path);
                if (!s) return Error{s.error()};
                *static_cast<std::string*>(p) = s.value();
                return {};
            }
            case FieldType::Ref:
            case FieldType::Template: {
                // null leaves the slot as the class set it and queues nothing, so an optional
                // reference can be written out as empty.
                if (v.is_null()) return {};
                // A lone "@" is refused too, as it would leave an empty name to look up.
                if (!v.is_string() || v.get<std::string>().size() < 2 ||
                    v.get<std::string>()[0] != '@')
                    return fail(path, "expected a reference \"@name\", got " + describe(v));
                refs_.push_back({static_cast<EntityRef*>(p), f.type, v.get<std::string>().substr(1),
                                 path, owner, label_});
                return {};
            }
            case FieldType::Vec2: {
                Result<Vec3> r = vec(v, path, 2, 2, 0);
                if (!r) return Error{r.error()};
                *static_cast<Vec2*>(p) = {r.value().x, r.value().y};
                return {};
            }
            case FieldType::Vec3: {
                Result<Vec3> r = vec(v, path, 2, 3, 0);
                if (!r) return Error{r.error()};
                *static_cast<Vec3*>(p) = r.value();
                return {};
            }
            case FieldType::Color: {
                Result<Color> c = color(v, path);
                if (!c) return Error{c.error()};
                *static_cast<Color*>(p) = c.value();
                return {};
            }
            case FieldType::Skin:
                return skin(v, path, *static_cast<GuiSkin*>(p));
        }
        // Reached only when f.type matches none of the cases, so a field type without a case fails
        // the load with a message.
        return fail(path, "unsupported field type");
    }

    // When both "circle" and "box" are given, the later one decides the kind, because ordered_json
    // keeps the keys in file order.
    Result<void> collider(const Json& v, const std::string& path, Collider& c) {
        if (!v.is_object()) return fail(path, "expected {\"circle\": r} or {\"box\": [w, h]}");
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string p = path + "." + it.key();
            if (it.key() == "circle") {
                Result<float> r = number(*it, p, kSizeRange);
                if (!r) return Error{r.error()};
                c.kind = Collider::Kind::Circle;
                c.radius = r.value();
            } else if (it.key() == "box") {
                Result<Vec3> s = vec(*it, p, 2, 2, 0, kSizeRange);
                if (!s) return Error{s.error()};
                c.kind = Collider::Kind::Box;
                c.size = {s.value().x, s.value().y};
            } else if (it.key() == "offset") {
                Result<Vec3> o = vec(*it, p, 2, 2, 0);
                if (!o) return Error{o.error()};
                c.offset = {o.value().x, o.value().y};
            } else if (it.key() == "enabled") {
                if (!it->is_boolean()) return fail(p, "expected true or false");
                c.enabled = it->get<bool>();
            } else {
                return fail(p, "unknown collider key \"" + it.key() + "\"");
            }
        }
        // Catches an object with only "offset" or "enabled", which would otherwise leave a
        // collider without a shape.
        if (c.kind == Collider::Kind::None)
            return fail(path, "a collider needs \"circle\" or \"box\"");
        return {};
    }

    Result<void> audio(const Json& v, const std::string& path, Entity& e) {
        if (!v.is_object())
            return fail(path, "expected {\"clip\": ..., \"loop\": ..., \"play\": ...}");
        // Set by the presence of the key alone, so an empty object still gives the entity an audio
        // part with its default settings.
        e.hasAudio = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string p = path + "." + it.key();
            if (it.key() == "clip") {
                Result<std::string> s = string(*it, p);
                if (!s) return Error{s.error()};
                e.audio.clip = s.value();
            } else if (it.key() == "loop" || it.key() == "play") {
                if (!it->is_boolean()) return fail(p, "expected true or false");
                (it.key() == "loop" ? e.audio.loop : e.audio.playOnAwake) = it->get<bool>();
            } else if (it.key() == "volume") {
                Result<float> n = number(*it, p, kVolumeRange);
                if (!n) return Error{n.error()};
                e.audio.volume = n.value();
            } else {
                return fail(p, "unknown audio key \"" + it.key() + "\"");
            }
        }
        return {};
    }

    // Builds an entity, its behaviours and, by calling itself, its children, and returns a
    // reference to it. The entity is created in the scene before its keys are read, so a failure
    // leaves it there half filled; that is acceptable only because the callers then give up the
    // whole scene.
    Result<EntityRef> entity(const Json& v, const std::string& path, bool isTemplate,
                             Entity* parent, int depth) {
        if (depth > kMaxDepth)
            return fail(path,
                        "children nested deeper than " + std::to_string(kMaxDepth) + " levels");
        if (!v.is_object()) return fail(path, "expected an entity object");
        // Counts templates, children and repeated copies alike, over all files, and stops before
        // the entity that would pass the limit is created.
        if (++built_ > kMaxSceneEntities)
            return fail(path, "the scene with its includes and repeats has more than " +
                                  std::to_string(kMaxSceneEntities) + " entities");
        Entity& e = scene_.create(isTemplate);
        const EntityRef ref = e.ref();
        if (parent) scene_.attach(e, *parent);
        std::string here = path;
        // Read ahead of the other keys so that every later message can include the name, wherever
        // it stands in the object.
        if (v.contains("name")) {
            Result<std::string> n = string(v["name"], path + ".name");
            if (!n) return Error{n.error()};
            e.name = n.value();
            here = where(path, e.name);
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& k = it.key();
            const std::string p = here + "." + k;
            const Json& val = *it;
            if (k == "name") continue;
            if (k == "tag" || k == "sprite" || k == "text") {
                Result<std::string> s = string(val, p);
                if (!s) return Error{s.error()};
                if (k == "tag") e.tag = s.value();
                else if (k == "sprite") e.sprite = s.value();
                else e.hasText = true, e.text = s.value();
            } else if (k == "pos") {
                Result<Vec3> r = vec(val, p, 2, 3, 0);
                if (!r) return Error{r.error()};
                e.localPosition = r.value();
            } else if (k == "rotZ") {
                Result<float> r = number(val, p);
                if (!r) return Error{r.error()};
                e.localRotation = Quat::aboutZ(r.value());
            } else if (k == "scale") {
                // A single number scales all three axes, so 2 means (2, 2, 2), while an array of
                // two leaves z at 1.
                if (val.is_number()) {
                    Result<float> r = number(val, p);
                    if (!r) return Error{r.error()};
                    e.localScale = {r.value(), r.value(), r.value()};
                } else {
                    Result<Vec3> r = vec(val, p, 2, 3, 1);
                    if (!r) return Error{r.error()};
                    e.localScale = r.value();
                }
            } else if (k == "color") {
                Result<Color> c = color(val, p);
                if (!c) return Error{c.error()};
                e.material.color = c.value();
            } else if (k == "textureOffset" || k == "textureScale") {
                Result<Vec3> r = vec(val, p, 2, 2, 0);
                if (!r) return Error{r.error()};
                (k == "textureOffset" ? e.material.textureOffset : e.material.textureScale) = {
                    r.value().x, r.value().y};
            } else if (k == "active" || k == "camera") {
                if (!val.is_boolean())
                    return fail(p, "expected true or false, got " + describe(val));
                (k == "active" ? e.active : e.isCamera) = val.get<bool>();
            } else if (k == "layer") {
                Result<int> n = whole(val, p, kLayerRange);
                if (!n) return Error{n.error()};
                e.layer = n.value();
            } else if (k == "collider") {
                if (Result<void> r = collider(val, p, e.collider); !r) return Error{r.error()};
            } else if (k == "audio") {
                if (Result<void> r = audio(val, p, e); !r) return Error{r.error()};
            } else if (k == "behaviours") {
                if (!val.is_object())
                    return fail(p, "expected an object of behaviour name -> fields");
                for (auto b = val.begin(); b != val.end(); ++b) {
                    const std::string bp = p + "." + b.key();
                    // Found before anything is created, so an unknown class name ends the load
                    // without an instance of it.
                    const BehaviourClass* cls = game_.registry().find(b.key());
                    if (!cls) return fail(bp, "unknown behaviour \"" + b.key() + "\"");
                    if (!b->is_object()) return fail(bp, "expected an object of field values");
                    std::unique_ptr<Behaviour> inst = game_.registry().create(*cls);
                    bind(*inst, scene_.get(ref));
                    // The list's present size is the index this behaviour will have, as it is
                    // appended below and nothing else is added in between: the first one gets 0.
                    if (cls->validate && checks_ == ClassChecks::Run)
                        pending_.push_back(
                            {ref, scene_.get(ref)->behaviours.size(), cls, bp, label_});
                    for (auto f = b->begin(); f != b->end(); ++f) {
                        const FieldInfo* fi = cls->field(f.key());
                        if (!fi)
                            return fail(bp + "." + f.key(),
                                        "unknown field \"" + f.key() + "\" of " + b.key());
                        if (Result<void> r = field(*inst, *fi, *f, bp + "." + f.key(), ref); !r)
                            return Error{r.error()};
                    }
                    // Only the owning pointer moves, so the slots that field() queued for this
                    // instance stay valid.
                    scene_.get(ref)->behaviours.push_back(std::move(inst));
                }
            } else if (k == "children") {
                if (!val.is_array()) return fail(p, "expected an array of entities");
                for (std::size_t i = 0; i < val.size(); ++i) {
                    Result<EntityRef> c =
                        entity(val[i], here + ".children[" + std::to_string(i) + "]", isTemplate,
                               scene_.get(ref), depth + 1);
                    if (!c) return c;
                }
            } else {
                return fail(p, "unknown entity key \"" + k + "\"");
            }
        }
        return ref;
    }

    void bind(Behaviour& b, Entity* e);

    // Climbs from `inner` through its parents. An entity counts as inside itself, so a template
    // that refers to its own root from that same root is found as well.
    bool isInside(EntityRef inner, EntityRef outer) const {
        for (Entity* e = scene_.get(inner); e; e = e->parent())
            if (e->ref() == outer) return true;
        return false;
    }

    static Error failAt(const PendingRef& r, const std::string& msg) {
        return Error{r.file + ": " + r.where + ": " + msg};
    }

    // Runs once all entities exist, and writes each slot only after its target has passed the
    // checks below.
    Result<void> resolveRefs() {
        for (PendingRef& r : refs_) {
            // "@name" or "@name/child/grandchild"
            std::string rest = r.target;
            // For "door/frame/handle" the head is "door" and the rest "frame/handle"; the loop
            // below then takes "frame" and "handle" in turn. Without a slash, find gives npos and
            // substr returns the whole text.
            std::string head = rest.substr(0, rest.find('/'));
            rest = rest.size() > head.size() ? rest.substr(head.size() + 1) : "";
            auto it = names_.find(head);
            if (it == names_.end())
                return failAt(r, "\"@" + r.target + "\" names nothing in this scene");
            Entity* e = scene_.get(it->second.first);
            while (!rest.empty()) {
                std::string part = rest.substr(0, rest.find('/'));
                rest = rest.size() > part.size() ? rest.substr(part.size() + 1) : "";
                Entity* found = nullptr;
                // Sibling names need not be unique, so the first child with the name is taken, in
                // the order of the parent's list.
                for (EntityRef c : e->children())
                    if (Entity* ce = scene_.get(c); ce && ce->name == part) {
                        found = ce;
                        break;
                    }
                if (!found) return failAt(r, "\"@" + r.target + "\": no child \"" + part + "\"");
                e = found;
            }
            // A template is a pattern to spawn from and a placed entity is part of the scene, so a
            // reference must be of the kind its field declares. The kind of the final entity on
            // the path is what counts.
            if (r.type == FieldType::Template && !e->isTemplate())
                return failAt(
                    r, "\"@" + r.target + "\" is a placed entity; this field needs a template");
            if (r.type == FieldType::Ref && e->isTemplate())
                return failAt(
                    r, "\"@" + r.target + "\" is a template; this field needs a placed entity");
            // The target may be the entity holding the reference or one above it. Each spawned
            // copy would then carry a behaviour that spawns the same template again.
            if (r.type == FieldType::Template && isInside(r.owner, e->ref()))
                return failAt(r,
                              "\"@" + r.target + "\": a template must not spawn copies of itself");
            *r.slot = e->ref();
        }
        return {};
    }

    // validate returns an empty text when the instance is in order. Otherwise its message is
    // joined to the path with a dot, so it is expected to begin with the field's name.
    Result<void> classChecks() {
        for (const PendingCheck& c : pending_) {
            Entity* e = scene_.get(c.entity);
            if (!e || c.index >= e->behaviours.size()) continue;
            const std::string msg = c.cls->validate(*e->behaviours[c.index]);
            if (!msg.empty()) return Error{c.file + ": " + c.where + "." + msg};
        }
        return {};
    }

    // Charges bytes to the total, or refuses and leaves it as it was. Comparing with what is left
    // avoids a sum that could wrap, and relies on expanded_ never being above the limit, including
    // its starting value. A repeat is charged its JSON size times its count: 200 bytes repeated
    // 500 times cost 100000.
    bool spend(std::size_t bytes) {
        if (bytes > kMaxSceneExpansion - expanded_) return false;
        expanded_ += bytes;
        return true;
    }
    static std::string tooMuch() {
        // Shifting right by 20 divides by 1048576, so 67108864 bytes would be shown as 64 MiB.
        return "the scene with its includes and repeats grows past " +
               std::to_string(kMaxSceneExpansion >> 20) + " MiB of scene data";
    }

    Game& game_;
    Scene& scene_;
    // The file whose entities are being placed; outside a placement, the label of the main scene.
    std::string label_;
    // Bytes of scene data so far: the main text, each included text and the estimate for each
    // repeat.
    std::size_t expanded_;
    std::size_t built_ = 0;
    int includes_ = 0;
    std::size_t valuesLeft_;
    ClassChecks checks_;
    std::vector<PendingCheck> pending_;
    // Top-level name to its entity and to the place that defined it.
    std::map<std::string, std::pair<EntityRef, std::string>> names_;
    std::vector<PendingRef> refs_;
    // Paths of the included files now open, outermost first.
    std::vector<std::string> including_;
};

}  // namespace

// Behaviours reach their entity and game through private members; the loader sets them.
class LoaderAccess {
public:
    static void bind(Behaviour& b, Entity* e, Game& g) {
        b.entity_ = e;
        b.game_ = &g;
    }
};

// Defined down here because LoaderAccess has to be complete before its bind can be called.
void Loader::bind(Behaviour& b, Entity* e) { LoaderAccess::bind(b, e, game_); }

// The label is more than a name for messages: includes are looked up in the folder it gives, so
// text that did not come from a file needs a label whose folder is the intended one, and a label
// without a slash means the current folder.
Result<std::unique_ptr<Scene>> loadSceneFromText(Game& game, std::string_view text,
                                                 const std::string& label, int buildNumber,
                                                 ClassChecks checks) {
    if (text.size() > kMaxSceneBytes)
        return Error{label + ": file is " + std::to_string(text.size()) + " bytes, more than the " +
                     std::to_string(kMaxSceneBytes) + " a scene may have"};
    std::size_t valuesLeft = kMaxSceneValues;
    Result<Json> root = parseSceneText(text, label, valuesLeft);
    if (!root) return Error{root.error()};
    // Owned here until the load succeeds, so returning an error frees whatever was built. The
    // Loader is declared after it and is therefore destroyed first.
    auto scene = std::make_unique<Scene>(game, buildNumber, label);
    Loader loader(game, *scene, label, text.size(), valuesLeft, checks);
    // names and keys from the file are quoted as they are, so keep the message on one line
    if (Result<void> r = loader.run(root.value()); !r) return Error{oneLine(r.error())};
    return scene;
}

Result<std::unique_ptr<Scene>> loadSceneFromFile(Game& game, const std::string& path,
                                                 int buildNumber) {
    Result<std::string> text = readRegularFile(path, kMaxSceneBytes);
    if (!text) {
        const std::string& why = text.error();
        // The prefix "cannot be opened" is 16 characters long, so substr(16) keeps only what
        // follows it, such as a reason, behind the new wording.
        if (why.rfind("cannot be opened", 0) == 0)
            return Error{oneLine(path + ": cannot open the scene file" + why.substr(16))};
        if (why.rfind("is more than", 0) == 0)
            return Error{oneLine(path + ": file " + why + " a scene may have")};
        return Error{oneLine(path + ": the scene file " + why)};
    }
    // The path serves as the label, which is what makes includes relative to the scene file's own
    // folder.
    return loadSceneFromText(game, text.value(), path, buildNumber);
}

}  // namespace tv
