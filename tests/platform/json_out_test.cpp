// The dump's JSON writer: what it writes reads back as the same values, in the JSON library's
// own style, and is valid JSON whatever the text holds.
#include "platform/headless/json_out.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

namespace tv::test {
namespace {

// Compares the text JsonOut writes with fixed strings and with the JSON library's own output, and
// parses it again to see that no value was lost. JsonOut appends to a string the caller owns:
// single values go through static calls, nested structures through an object tied to that string.
// Each check therefore begins with an empty string.
std::string written(float f) {
    std::string s;
    JsonOut::floating(s, f);
    return s;
}

TEST(JsonOut, NumbersInTheJsonLibrarysStyle) {
    struct Case {
        float value;
        const char* text;
    };
    // Plain digits are used from 0.0001 up to just below 1e15, with .0 added to whole numbers, and
    // an exponent outside that range. NaN and infinity become null, as JSON has no number for
    // them. The float nearest 123456789 is 123456792, and the eight digits 12345679 are enough to
    // name it, hence 123456790.0.
    const Case cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {1.0f, "1.0"},
        {-35.4f, "-35.4"},
        {0.1f, "0.1"},
        {2.7666655f, "2.7666655"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},
        {123456789.0f, "123456790.0"},
        {1e15f, "1e+15"},
        {1e16f, "1e+16"},
        {3.0e38f, "3e+38"},
        {1.5e-7f, "1.5e-07"},
        {-1e-45f, "-1e-45"},
        {std::nanf(""), "null"},
        {INFINITY, "null"},
        // whole numbers, up to where a float stops holding every one of them
        {-100.0f, "-100.0"},
        {16777215.0f, "16777215.0"},
        {16777216.0f, "16777216.0"},
        {16777218.0f, "16777218.0"},
        {3e9f, "3000000000.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(written(c.value), c.text) << c.value;
    struct DoubleCase {
        double value;
        const char* text;
    };
    // 9007199254740993 is 2^53 + 1, which a double can't hold; the literal is already rounded to
    // the even neighbour ending in 992 before the writer sees it.
    const DoubleCase doubles[] = {{12.0 / 60, "0.2"},
                                  {-7.0, "-7.0"},
                                  {999999999999999.0, "999999999999999.0"},
                                  {1e15, "1e+15"},
                                  {9007199254740993.0, "9.007199254740992e+15"}};
    for (const DoubleCase& c : doubles) {
        std::string d;
        JsonOut::floating(d, c.value);
        EXPECT_EQ(d, c.text) << c.value;
    }
    std::string d;
    // The lowest 64-bit value has no positive counterpart, so writing a minus sign and then the
    // negated number would overflow here.
    JsonOut::integer(d, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(d, "-9223372036854775808");
}

TEST(JsonOut, EveryFloatReadsBackAsItselfAndIsNoLongerThanTheLibrarysText) {
    // A fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 rng(19);
    std::uniform_int_distribution<std::uint32_t> bits;
    int checked = 0;
    // Random bit patterns, not random values, bring up tiny, huge and denormal floats as often as
    // their share of the patterns. NaN and infinity are skipped without being counted, so 200000
    // finite values are really checked.
    while (checked < 200000) {
        const std::uint32_t b = bits(rng);
        float f;
        std::memcpy(&f, &b, sizeof f);
        if (!std::isfinite(f)) continue;
        ++checked;
        const std::string s = written(f);
        const nlohmann::json parsed = nlohmann::json::parse(s);
        // The text has to be exact only to a float: it is parsed as a double and then narrowed
        // before the comparison.
        ASSERT_EQ(static_cast<float>(parsed.get<double>()), f) << s;
        // the library writes the float's double, which takes up to 17 digits
        ASSERT_LE(s.size(), nlohmann::json(static_cast<double>(f)).dump().size()) << s;
    }
}

TEST(JsonOut, TextIsEscapedAndBrokenUtf8Mended) {
    // The literal with the two-byte letters is split before its last letter, because e is also a
    // hex digit and would be taken into the escape in front of it. The bytes ff and fe never occur
    // in valid UTF-8.
    const std::string texts[] = {"plain",
                                 "say \"hi\"\\",
                                 "tab\tline\nbell\x07\x1f",
                                 "\"first and last\n",
                                 "Gr\xc3\xbc\xc3\x9f"
                                 "e",
                                 "broken \xff\xfe end",
                                 ""};
    for (const std::string& t : texts) {
        std::string s;
        JsonOut::string(s, t);
        // With the replace handler the library puts the replacement character in place of a bad
        // byte, where its default would throw, so broken text can be compared too.
        EXPECT_EQ(s,
                  nlohmann::json(t).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
            << t;
    }
}

TEST(JsonOut, NestedObjectsAndArraysAreSeparated) {
    std::string s;
    JsonOut j(s);
    j.beginObject();
    j.key("a");
    j.beginArray();
    for (int i = 0; i < 3; ++i) {
        // An array element is announced with item() before it is written, as a member is with
        // key(); this is where the comma between neighbours can be placed.
        j.item();
        j.beginObject();
        j.endObject();
    }
    j.endArray();
    j.key("b");
    j.value(true);
    j.key("c");
    j.null();
    j.endObject();
    EXPECT_EQ(s, R"({"a":[{},{},{}],"b":true,"c":null})");
}

}  // namespace
}  // namespace tv::test
