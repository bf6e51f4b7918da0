// Scene files: what loads, and one clear error for each way a file can be wrong.
#include <gtest/gtest.h>

#include "probes.h"
#include "test_support.h"

namespace tv::test {
namespace {

// One scene sets each kind of value, and the test reads them back through the entity and its
// AllTypes behaviour with no frame run in between, so what it checks is the state the load itself
// leaves behind.
TEST(Loader, ReadsEveryFieldTypeAndEntityPart) {
    TestGame g(probeRegistry());
    // The text opens with a comment line ahead of the top-level object, so the load succeeds only
    // if the parser skips comments.
    g.load(R"(// comments are allowed
    {"templates": [{"name": "boom", "sprite": "explosion"}],
     "entities": [
      {"name": "thing", "tag": "moster", "pos": [1, 2, 3], "rotZ": 30, "scale": 2, "color": [1, 0.5, 0.25, 0.75],
       "sprite": "enemy_dart", "collider": {"box": [2, 1], "offset": [0, 0.5]}, "layer": 3,
       "audio": {"clip": "music_stage1", "loop": true, "play": true, "volume": 0.5}, "text": "hi",
       "behaviours": {"AllTypes": {"i": -7, "f": 0.25, "d": 0.1, "b": true, "s": "x", "tex": "logo",
         "ref": "@other", "tmpl": "@boom", "v2": [1, 2], "v3": [1, 2, 3], "c": [0, 1, 0],
         "skin": {"font": "main", "label": {"fontSize": 12, "align": "upperLeft"}, "button": {"normal": "panel"}}}}},
      {"name": "other", "children": [{"name": "kid"}]}
    ]})");
    Entity* e = g.find("thing");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->tag, "moster");
    EXPECT_EQ(e->position(), (Vec3{1, 2, 3}));
    EXPECT_NEAR(e->rotation().zDegrees(), 30, 1e-4);
    // A single number for scale fills all three axes: 2 becomes (2, 2, 2).
    EXPECT_EQ(e->localScale, (Vec3{2, 2, 2}));
    EXPECT_EQ(e->material.color, (Color{1, 0.5f, 0.25f, 0.75f}));
    EXPECT_EQ(e->collider.kind, Collider::Kind::Box);
    // isPlaying() holds before the first frame, so "play": true has to take effect during the
    // load.
    EXPECT_TRUE(e->hasAudio && e->audio.loop && e->audio.isPlaying());
    auto* a = e->get<AllTypes>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->i, -7);
    EXPECT_EQ(a->f, 0.25f);
    // The exact comparison needs the value kept as a double throughout. A detour through float
    // would give about 0.1000000015 and fail, while the 0.25 above is exact in both types.
    EXPECT_EQ(a->d, 0.1);
    EXPECT_TRUE(a->b);
    // "other" stands after "thing" in the list, so a reference must resolve to an entity declared
    // later in the file.
    EXPECT_EQ(g->scene().get(a->ref)->name, "other");
    EXPECT_TRUE(g->scene().get(a->tmpl)->isTemplate());
    // The scene gives three numbers for this colour; the missing alpha becomes 1.
    EXPECT_EQ(a->c, (Color{0, 1, 0, 1}));
    EXPECT_EQ(a->skin.label.fontSize, 12);
    EXPECT_EQ(a->skin.label.align, TextAlign::UpperLeft);
    EXPECT_EQ(a->skin.button.normal, "panel");
    // Looking a behaviour up by its scene-file name and by its C++ type must give the same object.
    EXPECT_EQ(e->find("AllTypes"), a);
}

struct BadScene {
    const char* what;
    std::string json;
    // Matched as a substring, so wording around it can change freely, but a fragment that is too
    // short could match the wrong error.
    std::string expected;  // a part of the one error line
};

class LoaderErrors : public ::testing::TestWithParam<BadScene> {};

// Each case goes straight to loadSceneFromText, with no file on disk; "bad.json" is just the name
// the message must carry.
TEST_P(LoaderErrors, NameTheFileTheEntityAndTheField) {
    TestGame g(probeRegistry());
    auto r = loadSceneFromText(*g, GetParam().json, "bad.json", -1);
    ASSERT_FALSE(r.ok()) << GetParam().what;
    EXPECT_NE(r.error().find("bad.json: "), std::string::npos) << r.error();
    EXPECT_NE(r.error().find(GetParam().expected), std::string::npos) << r.error();
    // Some inputs contain line breaks themselves, so this also catches a message that quotes the
    // source text unescaped.
    EXPECT_EQ(r.error().find('\n'), std::string::npos) << "one line";
}

// Ten bytes over the limit and nothing but spaces. Since the case expects the size message, the
// length has to be checked before parsing, which would otherwise report malformed JSON.
const std::string kBig(kMaxSceneBytes + 10, ' ');

// The expected paths show how a place is named: the index, then the entity's name in quotes if it
// has one, then the keys down to the field. The numeric cases sit just past what a type holds:
// 4294967296 is 2^32, which would wrap to 0 in 32 bits, and 1e300 fits a double but not a float.
INSTANTIATE_TEST_SUITE_P(
    Table, LoaderErrors,
    ::testing::Values(
        BadScene{"malformed", R"({"entities": [ {"name": "a",, } ]})", "malformed JSON: "},
        BadScene{"malformed position", "{\n\"entities\": [\n  {\"name\": }]}", "line 3"},
        BadScene{"top level", R"([1, 2])", "top level"},
        BadScene{"unknown section", R"({"entitys": []})", "unknown key \"entitys\""},
        BadScene{"unknown behaviour",
                 R"({"entities": [{"name": "a", "behaviours": {"Nope": {}}}]})",
                 "entities[0] \"a\".behaviours.Nope: unknown behaviour \"Nope\""},
        BadScene{"unknown field",
                 R"({"entities": [{"name": "a", "behaviours": {"Probe": {"lable": "x"}}}]})",
                 "entities[0] \"a\".behaviours.Probe.lable: unknown field \"lable\" of Probe"},
        BadScene{"wrong type",
                 R"({"entities": [{"name": "a", "behaviours": {"AllTypes": {"i": "3"}}}]})",
                 "behaviours.AllTypes.i: expected a whole number, got \"3\""},
        BadScene{"fraction for int", R"({"entities": [{"behaviours": {"AllTypes": {"i": 2.5}}}]})",
                 "entities[0].behaviours.AllTypes.i: expected a whole number"},
        BadScene{"int out of range",
                 R"({"entities": [{"behaviours": {"AllTypes": {"i": 4294967296}}}]})",
                 "out of the 32-bit range"},
        BadScene{"huge float", R"({"entities": [{"behaviours": {"AllTypes": {"f": 1e300}}}]})",
                 "out of range"},
        BadScene{"dangling reference",
                 R"({"entities": [{"name": "a", "behaviours": {"AllTypes": {"ref": "@ghost"}}}]})",
                 "AllTypes.ref: \"@ghost\" names nothing"},
        BadScene{
            "wrong kind of reference",
            R"({"templates": [{"name": "t"}], "entities": [{"name": "a", "behaviours": {"AllTypes": {"ref": "@t"}}}]})",
            "is a template; this field needs a placed entity"},
        BadScene{
            "template field names a placed entity",
            R"({"entities": [{"name": "p"}, {"name": "a", "behaviours": {"AllTypes": {"tmpl": "@p"}}}]})",
            "is a placed entity; this field needs a template"},
        BadScene{"template refers to itself",
                 R"({"templates": [{"name": "t", "behaviours": {"AllTypes": {"tmpl": "@t"}}}]})",
                 "must not spawn copies of itself"},
        BadScene{"duplicate name", R"({"entities": [{"name": "a"}, {"name": "a"}]})",
                 "duplicate name \"a\""},
        BadScene{
            "missing child",
            R"({"entities": [{"name": "a"}, {"name": "b", "behaviours": {"AllTypes": {"ref": "@a/gun"}}}]})",
            "no child \"gun\""},
        BadScene{"unknown entity key", R"({"entities": [{"name": "a", "posiiton": [0, 0]}]})",
                 "unknown entity key \"posiiton\""},
        BadScene{"bad vector", R"({"entities": [{"name": "a", "pos": [0]}]})",
                 "entities[0] \"a\".pos: expected an array of 2 to 3"},
        BadScene{"bad collider", R"({"entities": [{"name": "a", "collider": {"sphere": 1}}]})",
                 "unknown collider key"},
        BadScene{"deep nesting",
                 [] {
                     std::string s = R"({"entities": [)";
                     // Forty openings matched by forty closings keep the JSON well formed, so
                     // depth is the one thing left to refuse.
                     for (int i = 0; i < 40; ++i) s += R"({"children": [)";
                     for (int i = 0; i < 40; ++i) s += "]}";
                     return s + "]}";
                 }(),
                 "nested deeper"},
        BadScene{"too large", kBig, "more than the"}));

TEST(Loader, AFailedLoadLeavesAnEmptySceneAndTheMessage) {
    TestGame g(probeRegistry());
    // A good scene goes in first, so the zero count below proves both that "keep" is gone and that
    // nothing of the failed scene stayed.
    g.load(R"({"entities": [{"name": "keep"}]})");
    auto r = g->loadSceneText(R"({"entities": [{"name": "a", "behaviours": {"Nope": {}}}]})",
                              "bad.json");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(g->scene().liveCount(), 0u) << "never a half-built scene";
    EXPECT_NE(g->sceneError().find("unknown behaviour"), std::string::npos);
    // The error is also shown on screen: after one frame it must be the first GUI element,
    // although the scene has no entities to draw it.
    g.run(1);
    ASSERT_FALSE(g->gui.elements().empty());
    EXPECT_NE(g->gui.elements()[0].text.find("unknown behaviour"), std::string::npos);
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

const std::string kIncludeDir = std::string(TALVON_TEST_FIXTURES) + "/include/";

TEST(LoaderGenerators, IncludesComeFirstAndRepeatsPlaceRows) {
    TestGame g(probeRegistry());
    ASSERT_TRUE(g->loadSceneFile(kIncludeDir + "main.json").ok()) << g->sceneError();
    ASSERT_NE(g.find("cam"), nullptr);
    for (int i = 0; i < 5; ++i) {
        // Names count from 1 while the offsets count from 0. For i = 3 the entity is row_4, at x =
        // -4 + 6 = 2, y = 13, turned by 25 degrees.
        Entity* e = g.find("row_" + std::to_string(i + 1));
        ASSERT_NE(e, nullptr) << i;
        EXPECT_FLOAT_EQ(e->x(), -4.0f + 2.0f * i);
        EXPECT_FLOAT_EQ(e->y(), 10.0f + i);
        EXPECT_NEAR(e->rotation().zDegrees(), 10.0f + 5.0f * i, 1e-3);
        auto* a = e->get<AllTypes>();
        // Copies made by a repeat must have their references resolved just as a singly placed
        // entity does.
        EXPECT_TRUE(g->scene().get(a->tmpl)->isTemplate());
        EXPECT_EQ(g->scene().get(a->ref)->name, "cam");
    }
}

TEST(LoaderGenerators, BadIncludesAndRepeatsAreRefused) {
    TestGame g(probeRegistry());
    struct Case {
        std::string file, expected;
    };
    // Both files are loaded into the same game, so the second load must report its own error and
    // not the one left by the first.
    for (const Case& c :
         {Case{"loop.json", "includes itself"}, Case{"escape.json", "inside the scenes folder"}}) {
        auto r = g->loadSceneFile(kIncludeDir + c.file);
        ASSERT_FALSE(r.ok()) << c.file;
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
    }
    auto r =
        g->loadSceneText(R"({"entities": [{"name": "x", "repeat": {"count": 0}}]})", "rep.json");
    ASSERT_FALSE(r.ok());
    // A count of zero is an error, not an empty row. The path here has the index alone, without
    // the quoted name "x" that behaviour errors include.
    EXPECT_NE(r.error().find("rep.json: entities[0].repeat.count"), std::string::npos) << r.error();
}

}  // namespace
}  // namespace tv::test
