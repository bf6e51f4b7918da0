// The player's options: defaults, what a damaged or hand-edited file reads as, and that the
// settings file keeps them.
#include "engine/options.h"

#include <gtest/gtest.h>

#include <variant>

namespace tv {
namespace {

// Reads an empty Settings first, so each value there is a default. The second half writes five
// values that all differ from their defaults, so a field lost in write or read comes back as its
// default and fails the comparison.
TEST(Options, AbsentKeysReadAsTheDefaultsAndAWrittenRecordReadsBackWhole) {
    Settings s;
    const Options d = Options::read(s);
    EXPECT_EQ(d.musicVolume, 1);
    EXPECT_EQ(d.effectsVolume, 1);
    EXPECT_FALSE(d.mute);
    EXPECT_TRUE(d.vibration);
    EXPECT_FALSE(d.reducedFlashing);

    Options o;
    o.musicVolume = 0.25f;
    o.effectsVolume = 0.5f;
    o.mute = true;
    o.vibration = false;
    o.reducedFlashing = true;
    o.write(s);
    EXPECT_EQ(Options::read(s), o);
    EXPECT_EQ(s.getFloat("musicVolume"), 0.25f);
    EXPECT_EQ(s.getInt("mute"), 1);
    EXPECT_EQ(o.musicGain(), 0) << "muted music is silent whatever its volume";
    // Clears the mark left by the first write, so only the second one can set it again.
    s.markClean();
    o.write(s);
    EXPECT_FALSE(s.dirty()) << "writing the same options again marked the settings changed";
}

// One stored key and what both options then read as. The option the key does not name must stay at
// its default: 1 for musicVolume, false for mute.
struct StoredCase {
    const char* key;
    SettingValue stored;
    float musicVolume;
    bool mute;
};

class StoredOptions : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredOptions, ReadAsTheyStandOrAsTheDefaultWhenOutOfRange) {
    const StoredCase& c = GetParam();
    Settings s;
    // The literal's type in the case table picks the setter, and it matters: mute stored as int 1
    // reads as true, but as 1.0f it reads as the default.
    if (const int* i = std::get_if<int>(&c.stored)) s.setInt(c.key, *i);
    else s.setFloat(c.key, std::get<float>(c.stored));
    const Options o = Options::read(s);
    EXPECT_EQ(o.musicVolume, c.musicVolume);
    EXPECT_EQ(o.mute, c.mute);
}

// Out-of-range values are replaced by the default, not clamped: -0.1f reads as 1, not as 0.
INSTANTIATE_TEST_SUITE_P(Cases, StoredOptions,
                         ::testing::Values(StoredCase{"musicVolume", 0.4f, 0.4f, false},
                                           StoredCase{"musicVolume", 0, 0, false},  // whole number
                                           StoredCase{"musicVolume", 1.5f, 1, false},
                                           StoredCase{"musicVolume", -0.1f, 1, false},
                                           StoredCase{"mute", 1, 1, true},
                                           StoredCase{"mute", 7, 1, false},
                                           StoredCase{"mute", 1.0f, 1, false}));

TEST(Options, TheSettingsFileKeepsThemBesideTheGamesKeys) {
    Settings s;
    Options o;
    o.effectsVolume = 0.75f;
    o.vibration = false;
    o.write(s);
    s.setInt("HighS", 10);
    Result<SettingMap> back = FileSettingsStorage::parse(FileSettingsStorage::format(s.values()));
    ASSERT_TRUE(back.ok()) << back.error();
    Settings again;
    again.replaceAll(back.value());
    EXPECT_EQ(Options::read(again), o);
    EXPECT_EQ(again.getInt("HighS"), 10);
}

}  // namespace
}  // namespace tv
