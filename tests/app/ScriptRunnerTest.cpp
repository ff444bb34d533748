/*
 * Feeds script text to a ScriptRunner and checks three things: the returned bool, the engine state
 * it leaves, and the report text in `out`. The splitting test needs no engine. The others share a
 * fixture that resets the engine and puts it on a simulated clock, so waiting in a script means
 * running frames, not real time. Failure text goes to the stream passed to the runner, while the
 * outcome comes back as the return value.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

using namespace lv;

TEST(ScriptRunnerSplit, QuotesAndEscapes) {
    // The C++ literals are escaped once more than the script: `\\n` here is a backslash and an n
    // in the script, which Split turns into a newline inside quotes. Runs of spaces make no empty
    // words, but `""` does make one.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"click A/B", {"click", "A/B"}},
        {"expect-text A \"two words\"", {"expect-text", "A", "two words"}},
        {"expect-text A \"Buffering...\\n45.5%\"", {"expect-text", "A", "Buffering...\n45.5%"}},
        {"  frames   3  ", {"frames", "3"}},
        {"type A \"say \\\"hi\\\"\"", {"type", "A", "say \"hi\""}},
        {"expect-text A \"\"", {"expect-text", "A", ""}},
    };
    for (const auto& [line, words] : cases) EXPECT_EQ(ScriptRunner::Split(line), words) << line;
    // JoinFrom keeps the quotes, so the rest of the line can be split again as a command of its
    // own. Word 0 is `wait-until` and word 1 is `5`, so index 2 starts at `expect-text`.
    EXPECT_EQ(ScriptRunner::JoinFrom("wait-until 5 expect-text A \"x y\"", 2), "expect-text A \"x y\"");
    EXPECT_EQ(ScriptRunner::JoinFrom("wait-until  expect-scene main", 1), "expect-scene main");
    std::string error;
    ScriptRunner::Split("expect-text A \"open", &error);
    EXPECT_FALSE(error.empty());
}

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // Half a second per frame has an exact binary value, so sums of frames show no rounding.
        Time::UseSimulated(0.5f);
    }
    void TearDown() override { Engine::Reset(); }
    std::ostringstream out;
};

TEST_F(ScriptRunnerTest, FramesAndWaitAdvanceTheClock) {
    ScriptRunner r({}, out);
    // Two frames give 1.0 s and the wait adds 1.5 s, three frames more. The comment and the blank
    // line succeed and take no time.
    EXPECT_TRUE(r.RunText("frames 2\nwait 1.5\n# comment\n\n"));
    EXPECT_NEAR(Time::Now(), 2.5, 1e-9);
}

TEST_F(ScriptRunnerTest, FailuresNameTheLineThePathAndBothValues) {
    Object::Create("Root");
    ScriptHost host;
    // Root has no text component; the text compared comes from this host callback.
    host.ownText = [](Object*) -> std::optional<std::string> { return std::string("actual text"); };
    ScriptRunner r(host, out);
    EXPECT_FALSE(r.RunText("frames 1\nexpect-text Root \"wanted\"", "t.lvs"));
    // Lines count from 1, and the name passed to RunText stands before the number.
    EXPECT_NE(out.str().find("t.lvs:2"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Root"), std::string::npos);
    EXPECT_NE(out.str().find("\"wanted\""), std::string::npos);
    EXPECT_NE(out.str().find("\"actual text\""), std::string::npos);
}

TEST_F(ScriptRunnerTest, RejectsUnknownCommandsMissingObjectsAndBadNumbers) {
    const char* bad[] = {"jump 3", "frames x", "frames -1", "click Nowhere", "expect-visible Nowhere", "key warp",
                         "call NoSuchCommand", "screenshot out.png"};
    for (const char* line : bad) {
        ScriptRunner r({}, out);
        EXPECT_FALSE(r.RunLine(line)) << line;
    }
}

TEST_F(ScriptRunnerTest, ExpectHiddenAcceptsMissingAndInactiveObjects) {
    Object* a = Object::Create("A");
    Object::Create("B", a)->SetActive(false);
    ScriptRunner r({}, out);
    // A path that finds nothing counts as hidden, just like an object that is inactive.
    EXPECT_TRUE(r.RunText("expect-hidden Missing\nexpect-hidden A/B\nexpect-visible A"));
    EXPECT_FALSE(r.RunLine("expect-hidden A"));
}

TEST_F(ScriptRunnerTest, RegisteredCommandsGetTheirArguments) {
    std::vector<std::string> got;
    // The returned string is the command's error: empty means success, anything else fails the
    // line and is reported.
    ScriptCommands::Register("Test.Echo", [&](const std::vector<std::string>& args) {
        got = args;
        return args.empty() ? std::string("needs arguments") : std::string();
    });
    ScriptRunner r({}, out);
    EXPECT_TRUE(r.RunLine("call Test.Echo one \"two three\""));
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two three"}));
    EXPECT_FALSE(r.RunLine("call Test.Echo"));
    EXPECT_NE(out.str().find("needs arguments"), std::string::npos);
}

TEST_F(ScriptRunnerTest, WaitUntilRunsFramesUntilTheExpectationHolds) {
    Object* late = nullptr;
    int frames = 0;
    Engine::AddPhaseHandler(FramePhase::Input, [&] {
        if (++frames == 5) late = Object::Create("Late");
    });
    ScriptRunner r({}, out);
    // At 0.5 s a frame the limit allows about 20 frames. The object appears in the fifth, and the
    // count of 5 below shows that the wait ends as soon as the expectation holds.
    EXPECT_TRUE(r.RunLine("wait-until 10 expect-visible Late"));
    EXPECT_NE(late, nullptr);
    EXPECT_EQ(frames, 5);
    EXPECT_TRUE(out.str().empty()) << out.str();  // the failed tries stay quiet

    // The limit is shorter than one frame. A wait that runs out reports the expectation it was
    // waiting for.
    EXPECT_FALSE(r.RunLine("wait-until 0.05 expect-visible Never"));
    EXPECT_NE(out.str().find("expect-visible Never"), std::string::npos) << out.str();
    // Only expectations can be waited for; a command that acts, such as `frames`, is refused.
    EXPECT_FALSE(r.RunLine("wait-until 3 frames 2"));
}
