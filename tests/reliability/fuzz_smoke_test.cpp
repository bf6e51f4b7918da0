// The fuzz smoke run: scripts/fuzz for a few seconds per target, over the committed seed corpora
// (every crash ever found is among them). Skipped, with the reason, where clang's libFuzzer
// runtime is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tv::test {
namespace {

TEST(FuzzSmoke, EveryReaderSurvivesItsSeedsAndAFewSecondsOfFuzzing) {
    const std::string root = std::string(TALVON_TEST_FIXTURES) + "/../..";
    const std::string cmd = "TALVON_FUZZ_SMOKE=1 " + root + "/scripts/fuzz 3 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("fuzz: 5 passed, 0 failed"), std::string::npos) << out;
    std::cout << out;
}

}  // namespace
}  // namespace tv::test
