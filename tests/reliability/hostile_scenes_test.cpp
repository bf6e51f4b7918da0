// Hostile scene data: numbers at the edges of what each field accepts, sheets whose cell counts
// used to wrap, templates that spawn each other, includes that fan out, files that are not files
// and links out of the scenes folder. Each is refused with one line or plays on, never a crash,
// a hang or an exhausted memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <limits>

#include "../engine/test_support.h"
#include "engine/clock.h"
#include "engine/registry.h"
#include "game/blackboard.h"
#include "game/register.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

// A stage around one behaviour: its template fields name a plain template, its entity fields a
// plain placed entity, next to a fighter and the rules, so shots, contacts and rules all run.
std::string around(const BehaviourClass& c, const std::string& values) {
    // Only template and entity-reference fields are filled in here. Other fields are skipped, so
    // they keep their defaults unless the caller sets them through values.
    std::string fields;
    for (const FieldInfo& f : c.fields) {
        std::string v;
        if (f.type == FieldType::Template) v = "\"@plain\"";
        else if (f.type == FieldType::Ref) v = "\"@target\"";
        else continue;
        // The comma goes in front of each member but the first. A template field named bullet
        // followed by the values "hp": 5 gives "bullet": "@plain", "hp": 5.
        fields += (fields.empty() ? "" : ", ") + ("\"" + f.name + "\": " + v);
    }
    // values is pasted in as it stands, so it must already be JSON members without braces around
    // them. An empty string is skipped because the comma alone would make the scene malformed.
    if (!values.empty()) fields += (fields.empty() ? "" : ", ") + values;
    // The class under test sits on the entity named "it", and the range test below looks for that
    // name in the error. The other names must also stay in step with the "@plain" and "@target"
    // references set above.
    return R"({"templates": [
      {"name": "plain", "tag": "bullet", "collider": {"circle": 0.5}},
      {"name": "ship", "tag": "player", "collider": {"circle": 0.8},
       "behaviours": {"playerScript": {"baozha": "@plain"}}}],
     "entities": [
      {"name": "camera", "camera": true},
      {"name": "target", "pos": [0, 5, 0]},
      {"name": "fighter", "tag": "player", "pos": [0, -10, 0], "collider": {"circle": 0.8},
       "behaviours": {"playerScript": {"baozha": "@plain"}}},
      {"name": "rules", "behaviours": {"config": {"player": "@ship", "ctnum": 4}}},
      {"name": "it", "tag": "moster", "pos": [0, 10, 0], "collider": {"circle": 1},
       "behaviours": {")" +
           c.name + "\": {" + fields + "}}}]}";
}

// Integers go through long long, so one past the limit of a 32-bit int still prints as that number
// instead of overflowing in the cast. Nine significant digits keep a limit such as 3600 apart from
// 3601, and the result fits well within the 40 bytes.
std::string number(const FieldInfo& f, double v) {
    if (f.type == FieldType::Int) return std::to_string(static_cast<long long>(v));
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// Every number field of `c` set to what `pick` gives it.
std::string valuesOf(const BehaviourClass& c, double (*pick)(NumberRange)) {
    // Returns members ready for around() to paste in. For BOSS4, whose hp takes -1000000 to
    // 1000000, picking the minimum puts "hp": -1000000 in the list. A class without number fields
    // gives an empty string.
    std::string s;
    for (const FieldInfo& f : c.fields)
        if (f.type == FieldType::Int || f.type == FieldType::Float || f.type == FieldType::Double)
            s += (s.empty() ? "" : ", ") + ("\"" + f.name + "\": " + number(f, pick(f.range)));
    return s;
}

// pick is a plain function pointer, so the lambdas in the table below can't capture anything. name
// becomes the last part of the test's name and must be unique and a valid identifier.
struct Edge {
    const char* name;
    double (*pick)(NumberRange);
};

class EveryFieldAtItsEdges : public ::testing::TestWithParam<Edge> {};

// Under the sanitizers (the asan preset) any overflow, wrapped product, float-to-int overflow or
// division by zero that an accepted value leads to fails this test.
TEST_P(EveryFieldAtItsEdges, LoadsAndPlaysSixtyFramesForEveryClass) {
    for (const BehaviourClass* c : gameRegistry().all()) {
        // All number fields of the class take their edge value at once, so products and quotients
        // of two fields are tried at their extremes too.
        const std::string scene = around(*c, valuesOf(*c, GetParam().pick));
        // A new game per class keeps one class's entities, settings and clock out of the next
        // one's run.
        TestGame g(gameRegistry());
        // The picks stay inside each field's range, so a refusal here is a failure. The assertion
        // stops at the first class that doesn't load and names it.
        ASSERT_TRUE(g->loadSceneText(scene, "edge.json")) << c->name << ": " << g->sceneError();
        for (int i = 0; i < 60; ++i) {
            // Frames 19, 39 and 59 last 0.3 seconds and the rest a sixtieth, about 1.85 seconds in
            // all, so timers see both ordinary steps and jumps of many frames' worth.
            g->logic(i % 20 == 19 ? 0.3f : 1.0f / 60);
            // Frames 0, 7, 14 and so on up to 56 pass "Continue" as the press, so the run covers
            // GUI passes both with and without one.
            g->guiPass(960, 540, {}, i % 7 == 0 ? "Continue" : "");
        }
        // Entities may have been destroyed or spawned during the run, so the check walks the scene
        // as it stands after the last frame and passes over slots that give null.
        for (std::uint32_t slot : g->scene().order())
            if (const Entity* e = g->scene().at(slot)) {
                const Vec3 p = e->position();
                // A division by zero or an overflow in float arithmetic doesn't stop the program
                // by itself. It leaves a NaN or an infinity, which spreads into positions and is
                // caught here.
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c->name << ": " << e->name;
            }
    }
}

// The fixed values are clamped so that they stay acceptable: -1 becomes 0 for a field that takes 0
// to 3600 but stays -1 for one that takes -1000000 to 1000000. 1e-38 becomes 0 in an integer
// field. In a float field it is below the smallest normal value, and dividing 10 by it passes the
// largest float.
INSTANTIATE_TEST_SUITE_P(
    Values, EveryFieldAtItsEdges,
    ::testing::Values(Edge{"Lowest", [](NumberRange r) { return r.min; }},
                      Edge{"Highest", [](NumberRange r) { return r.max; }},
                      Edge{"Zero", [](NumberRange r) { return std::clamp(0.0, r.min, r.max); }},
                      Edge{"MinusOne",
                           [](NumberRange r) { return std::clamp(-1.0, r.min, r.max); }},
                      Edge{"Tiny", [](NumberRange r) { return std::clamp(1e-38, r.min, r.max); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldRanges, EveryNumberFieldPastItsRangeIsRefusedWithOneLineNamingTheField) {
    for (const BehaviourClass* c : gameRegistry().all())
        for (const FieldInfo& f : c->fields) {
            // Text, reference and other kinds of field have no number range to step over.
            if (f.type != FieldType::Int && f.type != FieldType::Float &&
                f.type != FieldType::Double)
                continue;
            // One step past either end: a field that takes 0 to 3600 is tried with 3601 and with
            // -1.
            for (double v : {f.range.max + 1, f.range.min - 1}) {
                // Just this one field is given a number, so the refusal can't come from a
                // neighbour that is out of range as well.
                const std::string value = "\"" + f.name + "\": " + number(f, v);
                TestGame g(gameRegistry());
                auto r =
                    loadSceneFromText(*g, around(*c, value), "edge.json", -1, ClassChecks::Skip);
                // This has to be an assertion that stops the test, because the checks after it
                // read the error, which exists only when loading failed.
                ASSERT_FALSE(r.ok()) << c->name << "." << f.name << " = " << v;
                EXPECT_NE(
                    r.error().find("\"it\".behaviours." + c->name + "." + f.name + ": number "),
                    std::string::npos)
                    << r.error();
                // The expected limits come from the field's own declaration, so changing a range
                // needs no change in this test.
                EXPECT_NE(r.error().find(f.name + " takes " + rangeText(f.range)),
                          std::string::npos)
                    << r.error();
            }
        }
}

// One row of the table: json is a whole scene, expected is a part of the error and not all of it,
// and what is both the failure message and the source of the test's name.
struct Refused {
    const char* what;
    std::string json;
    std::string expected;
};

class HostileScene : public ::testing::TestWithParam<Refused> {};

TEST_P(HostileScene, IsRefusedWithOneLine) {
    TestGame g(gameRegistry());
    auto r = loadSceneFromText(*g, GetParam().json, "hostile.json", -1, ClassChecks::Skip);
    ASSERT_FALSE(r.ok()) << GetParam().what;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the error begins with the file name handed to the loader.
    EXPECT_EQ(r.error().rfind("hostile.json: ", 0), 0u) << r.error();
    EXPECT_NE(r.error().find(GetParam().expected), std::string::npos) << r.error();
    // Some of the scenes hold thousands of line breaks in their text, and none of them may reach
    // the message.
    EXPECT_EQ(r.error().find('\n'), std::string::npos);
}

// The backslash is doubled, so each piece is a JSON escape of four characters that decodes to the
// three bytes a, b and a line break. 40000 pieces are thus 120000 bytes of text.
std::string lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "ab\\n";
    return s;
}

// The limits stand in the expected texts as literals, so changing one of them means changing its
// row. The 1300 short lines make 3900 bytes, under the limit of 4096, so that the line limit is
// what refuses them; the empty line after the last break makes 1301. In the last row, 1000 repeats
// of a parent with twenty children come to 21000 entities.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileScene,
    ::testing::Values(
        // 65536 x 65536 wrapped to 0 cells and divided by it
        Refused{
            "a sheet whose cell product wraps",
            R"({"entities": [{"name": "s", "behaviours": {"acm": {"uvAnimationTileX": 65536, "uvAnimationTileY": 65536}}}]})",
            "\"s\".behaviours.acm.uvAnimationTileX: number 65536 is out of range "
            "(uvAnimationTileX takes from 0 to 1024)"},
        Refused{
            "a speed at the integer limit",
            R"({"entities": [{"name": "s", "behaviours": {"zabing4": {"monsterSpeed": 2147483647}}}]})",
            "zabing4.monsterSpeed: number 2147483647 is out of range"},
        Refused{"a fire timer of 1e38 seconds",
                R"({"entities": [{"name": "s", "behaviours": {"dian": {"fireRate": 1e38}}}]})",
                "dian.fireRate: number 1e+38 is out of range (fireRate takes from 0 to 3600)"},
        Refused{"hit points past the default range",
                R"({"entities": [{"name": "s", "behaviours": {"BOSS4": {"hp": -2147483648}}}]})",
                "BOSS4.hp: number -2147483648 is out of range (hp takes from -1000000 to "
                "1000000)"},
        Refused{"a layer of 99999999999", R"({"entities": [{"name": "s", "layer": 99999999999}]})",
                "\"s\".layer: number 99999999999 is out of range (from -10000 to 10000)"},
        Refused{
            "a font size of 99999999999",
            R"({"entities": [{"name": "s", "behaviours": {"titleGui": {"customSkin": {"label": {"fontSize": 99999999999}}}}}]})",
            "label.fontSize: number 99999999999 is out of range (from 1 to 400)"},
        Refused{"a position of 1e38", R"({"entities": [{"name": "s", "pos": [0, 1e38]}]})",
                "\"s\".pos[1]: number 1e+38 is out of range"},
        Refused{"a negative collider",
                R"({"entities": [{"name": "s", "collider": {"circle": -1}}]})",
                "collider.circle: number -1 is out of range (from 0 to 10000)"},
        // 134 s to draw two frames before
        Refused{"a label of 40,000 short lines",
                R"({"entities": [{"name": "s", "text": ")" + lines(40000) + R"("}]})",
                "\"s\".text: text of 120000 bytes is longer than the 4096"},
        Refused{"a label of many short lines within the bytes",
                R"({"entities": [{"name": "s", "text": ")" + lines(1300) + R"("}]})",
                "\"s\".text: text of 1301 lines is longer than the 64"},
        Refused{"a megabyte of one-line text",
                R"({"entities": [{"name": "s", "text": ")" + std::string(1000000, 'x') + R"("}]})",
                "\"s\".text: text of 1000000 bytes is longer than the 4096"},
        Refused{"a long text in a behaviour field",
                R"({"entities": [{"name": "s", "behaviours": {"FullImage": {"StartingImage": ")" +
                    std::string(5000, 'x') + R"("}}}]})",
                "FullImage.StartingImage: text of 5000 bytes"},
        Refused{
            "a row of rows past the entity budget",
            R"({"entities": [{"repeat": {"count": 1000}, "children": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]})",
            "has more than 20000 entities"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "a layer of 99999999999"
        // becomes alayerof99999999999. Two descriptions that differ only in spaces or punctuation
        // would get the same name, which the test library rejects.
        std::string n;
        // The cast below matters because isalnum is undefined for a negative char, which a
        // non-ASCII letter can be.
        for (char ch : std::string(info.param.what))
            if (std::isalnum(static_cast<unsigned char>(ch))) n += ch;
        return n;
    });

TEST(LiveEntities, TemplatesThatSpawnEachOtherStopAtTheCapWithOneLogLine) {
    // every copy of either template fires a copy of the other at once, ten of them at a time
    std::string tenA, tenB;
    // Template a holds ten shooters of b, and b ten shooters of a. One copy of either is therefore
    // eleven entities, the parent and its ten children.
    for (int i = 0; i < 10; ++i) {
        tenA += std::string(i ? "," : "") +
                R"({"behaviours": {"moster15Script": {"bullet": "@b", "fireRate": 0}}})";
        tenB += std::string(i ? "," : "") +
                R"({"behaviours": {"moster15Script": {"bullet": "@a", "fireRate": 0}}})";
    }
    TestGame g(gameRegistry());
    g.load(
        R"({"templates": [{"name": "a", "children": [)" + tenA +
        R"(]}, {"name": "b", "children": [)" + tenB +
        R"(]}], "entities": [{"name": "start", "behaviours": {"moster15Script": {"bullet": "@a", "fireRate": 0}}}]})");
    // The peak is taken after each step, because a count read only at the end could miss an
    // earlier moment above the cap.
    std::size_t most = 0;
    for (int i = 0; i < 12; ++i) {
        g.run(1);
        most = std::max(most, g->scene().liveCount());
    }
    EXPECT_LE(most, kMaxLiveEntities);
    // A copy adds eleven entities, so one that no longer fits can leave up to ten places free. The
    // peak must therefore be at least the cap less ten, which also proves that the cap was really
    // put to the test.
    EXPECT_GT(most, kMaxLiveEntities - 11) << "the scene filled up to the cap";
    // Spawning goes on being tried once the scene is full, so this count would grow with each
    // refusal if the message weren't limited to one.
    int lines = 0;
    for (const GameEvent& ev : g->events())
        lines +=
            ev.type == GameEvent::Type::Log && ev.text.find("are refused") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(StoredRanges, AStoredGameSpeedOutOfRangeIsIgnoredWithOneLine) {
    // The kept cases include both ends of the range, 0 and 100, and 100.5 is just past the upper
    // one. The stored values must be floats, since the failure message reads them as float and
    // would throw on another type.
    struct Case {
        SettingValue stored;
        bool kept;
    };
    for (const auto& [stored, kept] : {Case{3e38f, false}, Case{-5.0f, false}, Case{100.5f, false},
                                       Case{1.5f, true}, Case{100.0f, true}, Case{0.0f, true}}) {
        // The second setting is a valid one, there to show that dropping a bad value doesn't throw
        // away the rest of the store.
        TestGame g(gameRegistry(), {}, {{"gameSpeed", stored}, {"HighS", 120}});
        EXPECT_EQ(g->settings.hasKey("gameSpeed"), kept) << std::get<float>(stored);
        EXPECT_EQ(g->settings.getInt("HighS"), 120) << "the other keys stay";
        int lines = 0;
        for (const GameEvent& ev : g->events())
            lines += ev.type == GameEvent::Type::Log &&
                     ev.text.find("\"gameSpeed\" (from 0 to 100)") != std::string::npos;
        EXPECT_EQ(lines, kept ? 0 : 1);
    }
    // The check isn't special to the game speed: a negative best score is dropped as well.
    TestGame negativeBest(gameRegistry(), {}, {{"HighS", -1}});
    EXPECT_FALSE(negativeBest->settings.hasKey("HighS"));
}

TEST(ClockBounds, NoTimeScaleOrFrameTimeRunsTheClockPastItsWholeSecondCounters) {
    // NaN is the awkward one, since comparisons with it are false and a plain limit check can let
    // it through. The greater-or-equal checks below fail on NaN for the same reason.
    for (float scale : {3e38f, 1000.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity()}) {
        Clock c;
        c.timeScale = scale;
        double last = 0;
        for (int i = 0; i < 2000000; ++i) {
            // Even frames last 1e30 seconds and odd ones 10. Multiplied by a scale of 3e38, the
            // long ones overflow a float to infinity, so the limits have to hold for infinite
            // steps too.
            c.advance(i % 2 ? 10.0f : 1e30f);
            // Time may stand still, as it may at a negative scale or at the ceiling, but it must
            // not run backwards.
            ASSERT_GE(c.time(), last) << "scale " << scale << ", frame " << i;
            last = c.time();
        }
        EXPECT_LE(c.time(), kMaxClockSeconds) << scale;
        EXPECT_LE(c.sceneTime(), kMaxClockSeconds) << scale;
        EXPECT_GE(c.dt(), 0.0f);
        EXPECT_LE(c.dt(), kMaxScaledStep);
    }
    // the game rules' whole seconds follow the clock at a game speed of 1000
    TestGame g(gameRegistry());
    g.load(R"({"templates": [{"name": "ship", "tag": "player", "behaviours": {"playerScript": {}}}],
               "entities": [{"name": "rules", "behaviours": {"config": {"player": "@ship"}}}]})");
    // Written straight to the blackboard, which gets round the range of 0 to 100 that a stored
    // game speed has to keep.
    blackboard(*g).config.gameSpeed = 1000;
    g.run(3000, 10);
    // The cast drops the fraction, so the rules' counter must equal the whole seconds of the
    // clock. The next check rules out the two agreeing merely because both stayed at 0.
    EXPECT_EQ(blackboard(*g).config.Timeload, static_cast<int>(g->clock.time()));
    EXPECT_GT(blackboard(*g).config.Timeload, 0);
}

// Scene files on disk: includes, pipes, folders and links.
class HostileFiles : public ::testing::Test {
protected:
    // The process id and the test name keep tests that run side by side out of each other's
    // folders. Clearing the folder first removes what an aborted run with the same id may have
    // left.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("talvon-hostile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
    }
    // Removing the tree deletes symbolic links themselves and doesn't follow them to their
    // targets.
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary that is closed at the end of its statement, so the text is on disk
    // before the path is returned.
    std::string file(const std::string& name, const std::string& text) {
        const std::string p = (dir / "scenes" / name).string();
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Loads the file into a new game and returns the error. The live count must be 0, so a refused
    // scene may not leave part of itself behind. If loading succeeds, the empty string returned
    // makes the callers' searches for a message fail too.
    std::string refusal(const std::string& path) {
        TestGame g(gameRegistry());
        auto r = loadSceneFromFile(*g, path, -1);
        EXPECT_FALSE(r.ok()) << path;
        EXPECT_EQ(g->scene().liveCount(), 0u);
        return r.ok() ? "" : r.error();
    }
    fs::path dir;
};

TEST_F(HostileFiles, OnePartIncludedOverAndOverIsRefusedByWhatItBuilds) {
    // 209 bytes that include a part of 30,000 entities fifteen times used 9 GB
    std::string part = R"({"entities": [)";
    for (int i = 0; i < 30000; ++i) part += i ? ",{}" : "{}";
    file("part.json", part + "]}");
    std::string inc;
    // The same file is named each time, so the limits have to count what is built and read, not
    // how many different files there are.
    for (int i = 0; i < 15; ++i) inc += std::string(i ? ", " : "") + "\"part.json\"";
    const std::string main = file("main.json", "{\"include\": [" + inc + "]}");
    EXPECT_NE(refusal(main).find("has more than 20000 entities"), std::string::npos);
    // and a fan-out of small parts stops at the include count
    file("tiny.json", "{}");
    inc.clear();
    // Indices 0 to 63 use up the 64 allowed includes, so the error must name include[64], the
    // first one past the limit.
    for (int i = 0; i < 65; ++i) inc += std::string(i ? ", " : "") + "\"tiny.json\"";
    const std::string many = file("many.json", "{\"include\": [" + inc + "]}");
    EXPECT_NE(refusal(many).find("include[64]: the scene reads more than 64 included files"),
              std::string::npos)
        << refusal(many);
}

TEST_F(HostileFiles, IncludesWhoseTreesTogetherPassTheValueBudgetAreRefusedBeforeTheyAreBuilt) {
    // nine nested includes of 4 MiB of empty strings took 890 MB to parse and aborted under a
    // cap (each tree stays while its includes are read); here each part is well within the
    // budget, and a chain of two is too, but not a chain of three
    std::string values;
    // Two fifths of the budget of 1000000 is 400000 values per file. Two files hold about 800000
    // and pass, three about 1200000 and don't.
    for (std::size_t i = 0; i < kMaxSceneValues * 2 / 5; ++i) values += i ? ",0" : "0";
    file("c.json", R"({"templates": [)" + values + "]}");
    const std::string two =
        file("b.json", R"({"include": ["c.json"], "templates": [)" + values + "]}");
    const std::string three =
        file("a.json", R"({"include": ["b.json"], "templates": [)" + values + "]}");
    // The chain of two is refused as well, since bare numbers aren't templates, and refusal()
    // relies on that. What matters is that the reason isn't the value budget.
    EXPECT_EQ(refusal(two).find("JSON values"), std::string::npos) << refusal(two);
    // The error names c.json because it is the innermost include: a.json and b.json still fit, and
    // c.json takes the total over.
    EXPECT_NE(refusal(three).find("c.json: the scene with its includes holds more than 1000000 "
                                  "JSON values"),
              std::string::npos)
        << refusal(three);
}

TEST_F(HostileFiles, PipesFoldersAndDevicesAreNamedForWhatTheyAreWithoutBlocking) {
    const std::string fifo = (dir / "scenes" / "pipe.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir / "scenes" / "folder.json");
    // a FIFO with no writer blocked the read for ever
    EXPECT_NE(refusal(fifo).find("pipe.json: the scene file is a named pipe, not a file"),
              std::string::npos);
    EXPECT_NE(refusal((dir / "scenes" / "folder.json").string())
                  .find("folder.json: the scene file is a directory, not a file"),
              std::string::npos);
    // Reading this device never reaches an end, so it has to be recognised by its kind before any
    // attempt to read it whole.
    EXPECT_NE(refusal("/dev/zero").find("/dev/zero: the scene file is a device, not a file"),
              std::string::npos);
    // The same kinds of file are tried again as includes, where the message gives the include's
    // index and the name as written instead of the scene's own path.
    const std::string viaPipe = file("via-pipe.json", R"({"include": ["pipe.json"]})");
    EXPECT_NE(refusal(viaPipe).find("include[0]: \"pipe.json\" is a named pipe, not a file"),
              std::string::npos);
    const std::string viaFolder = file("via-folder.json", R"({"include": ["folder.json"]})");
    EXPECT_NE(refusal(viaFolder).find("\"folder.json\" is a directory, not a file"),
              std::string::npos);
}

TEST_F(HostileFiles, IncludesThroughLinksAreRefusedWithoutQuotingWhatTheyPointAt) {
    // a file outside the scenes folder that looks like a password file
    const std::string secret = (dir / "secret").string();
    std::ofstream(secret) << "root:x:0:0:root:/root:/bin/sh\n";
    fs::create_symlink(secret, dir / "scenes" / "link.json");
    fs::create_directories(dir / "outside");
    std::ofstream((dir / "outside" / "part.json").string()) << "{}";
    // Here the link is a folder in the middle of the path. The part behind it is an ordinary file
    // with valid JSON, so a check of the last component alone would accept it.
    fs::create_directory_symlink(dir / "outside", dir / "scenes" / "shared");
    const std::string viaLink = file("a.json", R"({"include": ["link.json"]})");
    const std::string e1 = refusal(viaLink);
    EXPECT_NE(e1.find("include[0]: \"link.json\" is a symbolic link; includes must be files "
                      "inside the scenes folder"),
              std::string::npos)
        << e1;
    const std::string viaFolder = file("b.json", R"({"include": ["shared/part.json"]})");
    EXPECT_NE(refusal(viaFolder).find("\"shared\" is a symbolic link"), std::string::npos);
    // a scene file that is not JSON: the error says where, never what it read
    const std::string notJson = file("c.json", "root:x:0:0:root:/root:/bin/sh\n");
    const std::string e3 = refusal(notJson);
    EXPECT_NE(e3.find("malformed JSON"), std::string::npos) << e3;
    // A parser that quotes the last character it read would put 'r in its message, as the text
    // begins with r. The next check looks for longer pieces of the content.
    EXPECT_EQ(e3.find("'r"), std::string::npos) << e3;
    EXPECT_EQ(e3.find("root"), std::string::npos) << e3;
}

}  // namespace
}  // namespace tv::test
