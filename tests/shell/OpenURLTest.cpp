/*
 * Checks how a link component picks its address, which addresses are accepted, and how an address
 * reaches the program that opens it. The fixture swaps the opener for one that records into
 * `opened`, so no browser starts and the tests compare that list. The launch test works without
 * the fixture: it starts a real child process and waits for the file that process writes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "shell/OpenURL.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {
class OpenURLTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(0.1f);
        OpenURL::SetOpener([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        // The opener captures the fixture, so it is taken out before `opened` is destroyed.
        OpenURL::SetOpener(nullptr);
        Engine::Reset();
    }
    std::vector<std::string> opened;
};
}  // namespace

TEST_F(OpenURLTest, AClickOnItsButtonOpensTheGenericAddress) {
    Object* o = Object::Create("Link");
    Button* button = o->AddComponent<Button>();
    OpenURL* link = o->AddComponent<OpenURL>();
    link->URLGeneric = "https://example.org/help";
    link->URLAndroid = "https://example.org/android";
    Engine::Frame();  // Start
    button->onClick.Invoke();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/help"}));

    // Immediate destruction takes effect without a frame, so the second click already finds no
    // link.
    Object::DestroyImmediate(link);
    button->onClick.Invoke();  // the link is gone; the button stays harmless
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(OpenURLTest, OpenExternalURLPrefersTheAndroidAddress) {
    // A null `expected` means no call to the opener. The generic address counts when both others
    // are empty; the last row shows that an iOS address alone rules it out without being opened
    // itself.
    const struct { const char* android; const char* ios; const char* expected; } cases[] = {
        {"", "", "https://g.test/"},
        {"https://a.test/", "", "https://a.test/"},
        {"https://a.test/", "https://i.test/", "https://a.test/"},
        {"", "https://i.test/", nullptr},  // the Android address is empty: nothing to open
    };
    Object* o = Object::Create("Link");
    OpenURL* link = o->AddComponent<OpenURL>();
    for (const auto& c : cases) {
        opened.clear();
        link->URLGeneric = "https://g.test/";
        link->URLAndroid = c.android;
        link->URLiOS = c.ios;
        link->OpenExternalURL();
        if (c.expected) EXPECT_EQ(opened, (std::vector<std::string>{c.expected})) << c.android << "|" << c.ios;
        else EXPECT_TRUE(opened.empty()) << c.ios;
    }
}

TEST_F(OpenURLTest, OnlyWebAddressesAreOpened) {
    // The scheme matches in either case. A space or line break is enough to refuse an otherwise
    // good https address.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/a?b=c#d", true}, {"HTTP://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},         {"javascript:alert(1)", false},
        {"--help", false},                     {"https://a.test/ x", false},
        {"https://a.test/\nx", false},         {"", false},
    };
    LogCapture log;
    for (const auto& [url, ok] : cases) {
        opened.clear();
        EXPECT_EQ(OpenURL::Open(url), ok) << url;
        EXPECT_EQ(opened.size(), ok ? 1u : 0u) << url;
    }
    // One capture spans the whole loop, so this shows the message came at least once, not once per
    // refusal.
    EXPECT_TRUE(log.Contains("not a web address"));
}

TEST_F(OpenURLTest, OnTheSimulatedClockTheDefaultOnlyLogs) {
    // A null opener brings back the default, which still reports success here.
    OpenURL::SetOpener(nullptr);
    LogCapture log;
    EXPECT_TRUE(OpenURL::Open("https://example.org/x"));
    EXPECT_TRUE(log.Contains("would open in the browser: https://example.org/x"));
}

TEST(OpenURLLaunch, PassesTheAddressAsOneArgumentWithoutAShell) {
    const fs::path dir = fs::temp_directory_path() / ("lv_shell_open_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "opener", out = dir / "args";
    // The script writes its argument count, then its first argument. An address split into several
    // arguments would change the count from 1.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
    // A shell would act on the `;`, `$( )`, `|` and backticks; passed as a plain argument they
    // arrive unchanged and no extra file appears.
    const std::string url = "https://example.org/a;touch${IFS}" + (dir / "pwned").string() + "&b=$(id)|x`id`";
    ASSERT_TRUE(OpenURL::Launch(script.string(), url));
    std::string text;
    // The child may still be running when Launch returns, so the file is polled for roughly 5 s
    // (500 times 10 ms).
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(out);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
        // The text begins with "1" and a newline, so a newline found from index 2 on ends the
        // address: both lines are complete.
        if (text.find('\n', 2) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(text, "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(OpenURL::Launch((dir / "missing").string(), url));
    fs::remove_all(dir);
}
