// The mixer plays the audio sources' events on SDL_mixer channels (through SDL's dummy audio
// driver, so no sound card is needed): loops, pause and resume, voice limits, sources that go away.
#include "platform/sdl/mixer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "../../engine/test_support.h"
#include "game/register.h"
#include "platform/sdl/assets.h"

namespace tv::sdl {
namespace {

// Checks what the mixer does by asking SDL_mixer itself, over all channels at once, how many play
// or are paused. The first test needs the standard error of a whole process, so it opens the mixer
// in a forked child and reads the outcome from an exit code and a file. The others share a
// fixture: calls on an entity's AudioSource queue events, and step() takes them and hands them to
// the mixer with the scene. Where no new event is due, update() alone moves the mixer on, once per
// simulated frame.
TEST(NoSoundCard, TheSoundLibraryPrintsNothingAndTheGameSaysNoSoundOnce) {
    struct stat st {};
    if (::stat("/dev/snd", &st) == 0) GTEST_SKIP() << "this machine has a sound card";
    const std::string errFile = "/tmp/talvon-alsa-" + std::to_string(::getpid()) + ".txt";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // Only the child redirects descriptor 2, so the test runner's own messages still reach the
    // terminal. It leaves through _exit, which skips the exit handlers and buffers inherited from
    // the parent.
    if (pid == 0) {
        // the child's terminal is a file: whatever the library prints lands in it
        const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "alsa");
        int warnings = 0;
        auto m = Mixer::open([&](const std::string& w) {
            ++warnings;
            ::dprintf(2, "talvon: %s\n", w.c_str());
        });
        ::_exit(m ? 3 : warnings == 1 ? 0 : 4);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::stringstream ss;
    ss << std::ifstream(errFile).rdbuf();
    std::remove(errFile.c_str());
    // The child exits with 3 if a mixer opened, 0 if it failed with exactly one warning, and 4 for
    // any other count.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "ALSA found a device";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ss.str();
    EXPECT_EQ(ss.str().find("ALSA lib"), std::string::npos) << ss.str();
    EXPECT_NE(ss.str().find("talvon: no sound"), std::string::npos) << ss.str();
}

class Mixing : public ::testing::Test {
protected:
    // A skip returns from SetUp at once and the test body is not run, so no test meets a null
    // mixer or an unloaded scene. The driver hint has to be set before the mixer opens the device.
    void SetUp() override {
        if (!haveArt()) GTEST_SKIP() << "this build has no procedural sound (TALVON_BUILD_ART=OFF)";
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        mixer = Mixer::open([this](const std::string& w) { warnings.push_back(w); });
        if (!mixer) GTEST_SKIP() << "no audio device: " << (warnings.empty() ? "" : warnings[0]);
        g.load(R"({"entities": [
            {"name": "siren", "audio": {"clip": "alarm", "loop": true, "play": true}},
            {"name": "gun", "audio": {"volume": 0.5}}]})");
        step();
    }
    void step() { mixer->apply(g->audio.take(), g->scene()); }

    // Declared before the mixer, so it is destroyed after it: the mixer's warning callback writes
    // here.
    std::vector<std::string> warnings;
    std::unique_ptr<Mixer> mixer;
    test::TestGame g{gameRegistry()};
};

TEST_F(Mixing, SourcePlayingOnCreationLoopsPausesAndResumesOnOneChannel) {
    // SDL_mixer counts a paused channel as playing too, so a resume that took a second channel
    // would show as 2 below.
    EXPECT_EQ(Mix_Playing(-1), 1);
    AudioSource& siren = g.find("siren")->audio;
    siren.pause();
    step();
    EXPECT_EQ(Mix_Paused(-1), 1);
    siren.play();  // carries on: no second voice
    step();
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_EQ(Mix_Playing(-1), 1);
    siren.stop();
    step();
    EXPECT_EQ(Mix_Playing(-1), 0);
    siren.play();
    step();
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Mixing, ManyShotsInOneStepAreOneVoiceAndOneClipHasAtMostFourCopies) {
    AudioSource& gun = g.find("gun")->audio;
    for (int i = 0; i < 20; ++i) gun.playOneShot("shoot");
    step();
    EXPECT_EQ(Mix_Playing(-1), 2);  // the siren and one shot
    // One step per shot, so these are not merged as the twenty above were and the limit on copies
    // is what holds them back.
    for (int i = 0; i < 10; ++i) {
        gun.playOneShot("shoot");
        step();
    }
    EXPECT_LE(Mix_Playing(-1), 1 + Mixer::kMaxCopiesPerClip);
    EXPECT_GE(Mix_Playing(-1), 2);
    gun.playOneShot("hit");  // another clip still gets a voice
    step();
    EXPECT_GE(Mix_Playing(-1), 3);
}

TEST_F(Mixing, LoopsEndWithTheirEntityAndTheListenerSetsTheMasterVolume) {
    g->audio.setListenerVolume(0.5f);
    step();
    // A volume of -1 only asks for the current one.
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
    g->audio.setListenerVolume(1);
    step();
    g.load(R"({"entities": []})");  // a new scene: the siren is gone
    step();
    mixer->update(g->scene());
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(Mixing, UnknownClipIsSaidOnceAndSkipped) {
    AudioSource& gun = g.find("gun")->audio;
    gun.playOneShot("no_such_clip");
    gun.playOneShot("no_such_clip");
    step();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no_such_clip"), std::string::npos);
}

TEST_F(Mixing, MusicIsMadeAsideStartsWhenReadyAndIsLetGoWhenUnheard) {
    g.load(
        R"({"entities": [{"name": "camera", "audio": {"clip": "music_stage1", "play": true}}]})");
    mixer->update(g->scene());  // the siren's scene is gone
    ASSERT_EQ(Mix_Playing(-1), 0);
    step();
    // the step that asked for it did not wait for seconds of synthesis
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Waits at most 500 times 10 ms, about 5 seconds. The tune starts from within update(), so
    // sleeping alone would not be enough.
    for (int i = 0; i < 500 && Mix_Playing(-1) == 0; ++i) {
        SDL_Delay(10);
        mixer->update(g->scene());
    }
    ASSERT_EQ(Mix_Playing(-1), 1) << "the tune never started";
    EXPECT_TRUE(mixer->holds("music_stage1"));

    g.find("camera")->audio.stop();
    step();
    // The bound is inclusive, which gives one update more than kKeepMusicFrames.
    for (std::uint64_t i = 0; i <= Mixer::kKeepMusicFrames; ++i) mixer->update(g->scene());
    EXPECT_FALSE(mixer->holds("music_stage1"));
    // wanted again, it is made again
    g.find("camera")->audio.play();
    step();
    for (int i = 0; i < 500 && Mix_Playing(-1) == 0; ++i) {
        SDL_Delay(10);
        mixer->update(g->scene());
    }
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace tv::sdl
