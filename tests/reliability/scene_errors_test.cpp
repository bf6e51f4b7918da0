// Scene data errors beyond the engine's own table: the checks of the game's classes, absurd
// numbers and nesting, files and expansions too large to build, and `talvon check`. Each gives
// one line naming the file, the entity path and the field; the game then shows the error
// screen instead of a half-built scene.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "../engine/test_support.h"
#include "game/register.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

// Listed under "templates" by stage(), so "@ship" in a config resolves to a template; the table's
// case with a placed "ship" writes its own JSON instead.
const char* kShip = R"({"name": "ship", "tag": "player", "behaviours": {"playerScript": {}}})";

// rulesFields is pasted in as the whole value of "config", so it must be a complete JSON object
// with its braces. The rules entity is the only one under "entities", which is why the expected
// paths start with entities[0] "rules".
std::string stage(const std::string& rulesFields) {
    return std::string(R"({"templates": [)") + kShip +
           R"(], "entities": [{"name": "rules", "behaviours": {"config": )" + rulesFields + "}}]}";
}

// The expected text is searched for anywhere in the error, so it may start in the middle of an
// entity path or stop before the end of the message.
struct BadStage {
    const char* what;
    std::string json;
    std::string expected;  // a part of the one error line
};

class GameSceneErrors : public ::testing::TestWithParam<BadStage> {};

TEST_P(GameSceneErrors, GiveOneLineNamingTheFileTheEntityAndTheField) {
    TestGame g(gameRegistry());
    auto r = loadSceneFromText(*g, GetParam().json, "stage.json", -1);
    ASSERT_FALSE(r.ok()) << GetParam().what;
    // rfind from position 0 can only match at the very start, so this is a starts-with check: the
    // file name has to come first in the line.
    EXPECT_EQ(r.error().rfind("stage.json: ", 0), 0u) << r.error();
    EXPECT_NE(r.error().find(GetParam().expected), std::string::npos) << r.error();
    EXPECT_EQ(r.error().find('\n'), std::string::npos) << "one line";
}

// nested(3) gives "[[[]]]". The brackets balance, so the text is valid JSON and only a depth limit
// can refuse it, not a syntax error.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The number cases sit on either side of a type's limit. 4e9 and the 30-digit number are not held
// as integers by the JSON parser, while -2147483649 is one, just one below the 32-bit minimum.
// 1e39 fits a double but not a float (about 3.4e38), and -1e400 does not even fit a double, so the
// parser itself reports it. The repeated row asks for 1000 x 100,000 = 100,000,000 bytes of text
// against a budget of 67,108,864.
INSTANTIATE_TEST_SUITE_P(
    Table, GameSceneErrors,
    ::testing::Values(
        BadStage{"config without its fighter", stage(R"({"ctnum": 4})"),
                 "entities[0] \"rules\".behaviours.config.player: is required; name a template"},
        BadStage{"config with a null fighter", stage(R"({"player": null, "ctnum": 4})"),
                 "entities[0] \"rules\".behaviours.config.player: is required"},
        BadStage{"config in a template",
                 R"({"templates": [{"name": "t", "behaviours": {"config": {}}}]})",
                 "templates[0] \"t\".behaviours.config.player: is required"},
        BadStage{
            "fighter names a placed entity",
            R"({"entities": [{"name": "ship"}, {"name": "rules", "behaviours": {"config": {"player": "@ship"}}}]})",
            "config.player: \"@ship\" is a placed entity; this field needs a template"},
        BadStage{"whole number past 64 bits",
                 stage(R"({"player": "@ship", "ctnum": 123456789012345678901234567890})"),
                 "behaviours.config.ctnum: expected a whole number"},
        BadStage{"whole number as an exponent", stage(R"({"player": "@ship", "ctnum": 4e9})"),
                 "behaviours.config.ctnum: expected a whole number"},
        BadStage{"negative past 32 bits", stage(R"({"player": "@ship", "ctnum": -2147483649})"),
                 "behaviours.config.ctnum: number -2147483649 is out of the 32-bit range"},
        BadStage{"number too large for a float",
                 R"({"entities": [{"name": "a", "pos": [0, 1e39]}]})",
                 "entities[0] \"a\".pos[1]: number 1e+39 is out of range"},
        BadStage{
            "number past a double", R"({"entities": [{"name": "a", "rotZ": -1e400}]})",
            "malformed JSON: [json.exception.out_of_range.406] number overflow parsing '-1e400'"},
        BadStage{
            "scroll speed past a float",
            R"({"entities": [{"name": "a", "behaviours": {"FadeInOut": {"fadeSpeed": 1e300}}}]})",
            "FadeInOut.fadeSpeed: number 1e+300 is out of range"},
        BadStage{"values nested a million deep",
                 R"({"entities": [{"name": "a", "pos": )" + nested(1000000) + "}]}",
                 "values nested deeper than 100 levels"},
        BadStage{"objects nested past the limit",
                 [] {
                     // 120 objects pass the limit of 100 inside a field that wants a template
                     // name. The depth error is expected, so nesting has to be checked before the
                     // field's type.
                     std::string s =
                         R"({"entities": [{"name": "a", "behaviours": {"config": {"player": )";
                     for (int i = 0; i < 120; ++i) s += R"({"a": )";
                     s += "1";
                     for (int i = 0; i < 120; ++i) s += "}";
                     return s + "}}}]}";
                 }(),
                 "values nested deeper than 100 levels"},
        BadStage{"a row that grows past the scene budget",
                 R"({"entities": [{"repeat": {"count": 1000}, "text": ")" +
                     std::string(100000, 'x') + R"("}]})",
                 "entities[0].repeat.count: the scene with its includes and repeats grows past 64 "
                 "MiB"}));

class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test runs going on at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("talvon-scenes-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left files under the same name.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name, const std::string& text) {
        const std::string p = (dir / name).string();
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before its path is handed back.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    fs::path dir;
};

TEST_F(SceneFiles, ATenMegabyteFileIsRefusedWithoutReadingItAll) {
    // 10 x 1,048,576 characters of text, more than twice the 4,194,304 bytes allowed.
    const std::string big = file("big.json", R"({"entities": [{"name": "a", "text": ")" +
                                                 std::string(10u << 20, 'x') + "\"}]}");
    TestGame g(gameRegistry());
    auto r = g->loadSceneFile(big);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind(big + ": file is ", 0), 0u) << r.error().substr(0, 200);
    EXPECT_NE(r.error().find("more than the 4194304 bytes a scene may have"), std::string::npos)
        << r.error();
    EXPECT_EQ(g->scene().liveCount(), 0u);
}

TEST_F(SceneFiles, IncludesAndRepeatsShareOneBudgetAndTheIncludeThatCrossesItIsNamed) {
    // a part whose row of a thousand copies (of sixteen texts as long as a text may be) takes
    // up nearly all of the 64 MiB...
    std::string children;
    // One copy holds 16 x 4096 = 65,536 bytes of text, so a thousand hold 65,536,000 of the
    // 67,108,864 allowed, leaving at most 1.5 MiB.
    for (int i = 0; i < 16; ++i)
        children += std::string(i ? "," : "") + R"({"text": ")" + std::string(4096, 'x') + "\"}";
    file("row.json",
         R"({"entities": [{"repeat": {"count": 1000}, "children": [)" + children + "]}]}");
    // ...and a small part that no longer fits
    file("more.json", "{" + std::string(2u << 20, ' ') + "}");
    // The order matters: row.json has to use up the budget first for include[1] to be the one
    // named.
    const std::string main = file("main.json", R"({"include": ["row.json", "more.json"]})");
    TestGame g(gameRegistry());
    auto r = g->loadSceneFile(main);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), main +
                             ": include[1]: the scene with its includes and repeats grows past 64 "
                             "MiB of scene data");
    EXPECT_EQ(g->scene().liveCount(), 0u);
}

TEST_F(SceneFiles, AStageWithoutItsFighterShowsTheErrorScreenNotAHalfBuiltScene) {
    const std::string good = file("good.json", stage(R"({"player": "@ship", "ctnum": 0})"));
    file("bad.json", stage(R"({"ctnum": 0})"));
    BuildList builds;
    builds.dir = dir.string();
    builds.files = {"good.json", "bad.json"};
    TestGame g(gameRegistry(), builds);
    ASSERT_TRUE(g->loadScene(0).ok()) << g->sceneError();
    // The good stage is live by now, so the zero count further down also shows that its entities
    // went away with the failed change.
    g.run(2);
    // The request returns no result here; the load happens during the next run, and its failure is
    // read from sceneError().
    g->requestScene(1);  // as a stage end would
    g.run(1);
    EXPECT_EQ(g->scene().liveCount(), 0u);
    EXPECT_NE(g->sceneError().find("bad.json: entities[0] \"rules\".behaviours.config.player"),
              std::string::npos)
        << g->sceneError();
    g.run(30);  // the game keeps running on the error screen
    bool shown = false;
    for (const GuiElement& e : g->gui.elements())
        shown = shown || e.text.find("config.player") != std::string::npos;
    EXPECT_TRUE(shown);
}

// `talvon check FILE...` as a scene author runs it.
int runCheck(const std::string& args, std::string& output) {
    // Both output streams go into the one pipe, so the checks see errors and normal lines alike.
    // The shell splits args, so paths in it must hold no spaces or shell characters.
    const std::string cmd = std::string(TALVON_BINARY) + " check " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::size_t n;
    output.clear();
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    // The output is read to its end first, so the child cannot block on a full pipe while pclose
    // waits for it.
    const int status = ::pclose(p);
    // An end by signal gives -1, which matches neither the 0 nor the 1 the test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SceneFiles, TalvonCheckNamesEveryBadFileAndFailsOnAnyError) {
    const std::string good = file("good.json", stage(R"({"player": "@ship", "ctnum": 4})"));
    const std::string noFighter = file("nofighter.json", stage(R"({"ctnum": 4})"));
    const std::string broken = file("broken.json", R"({"entities": [)");
    std::string out;
    EXPECT_EQ(runCheck(good, out), 0) << out;
    EXPECT_NE(out.find("ok " + good), std::string::npos) << out;
    // The good file comes first and missing.json is never created: one bad file must not stop the
    // others from being checked, and the status is 1 however many fail.
    EXPECT_EQ(
        runCheck(good + " " + noFighter + " " + broken + " " + (dir / "missing.json").string(),
                 out),
        1);
    EXPECT_NE(out.find(noFighter + ": entities[0] \"rules\".behaviours.config.player: is required"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(broken + ": malformed JSON"), std::string::npos) << out;
    EXPECT_NE(out.find("missing.json: cannot open the scene file"), std::string::npos) << out;
    EXPECT_NE(out.find("3 of 4 scene files have errors"), std::string::npos) << out;
}

}  // namespace
}  // namespace tv::test
