// The real lumivale-devcloud program, started as a child process on loopback.
#include "devcloud/AtomicFile.h"
#include "tools/devcloud/TempDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lv::devcloud {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using testing::TempDir;

// The path is fixed at compile time, so the program must have been built in the same build tree
// before these tests run.
const std::string kProgram = LV_BINARY_DIR "/tools/devcloud/lumivale-devcloud";
// Applies to a single ReadLine or Wait call; ReadAll starts a new allowance for each line.
constexpr auto kTimeout = std::chrono::seconds(60);

// One child process with its stdout on a pipe and its stderr in a file.
class Child {
public:
    Child(std::vector<std::string> args, const std::string& input, const fs::path& errFile) {
        int in[2], out[2];
        // Close-on-exec keeps the original pipe ends out of the new program. The copies made by
        // dup2 do not carry the flag, so the child keeps just its standard streams.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        _pid = ::fork();
        if (_pid == 0) {
            // Appending lets several children of one test share the log, even at the same time,
            // without erasing what an earlier one wrote.
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            if (err >= 0) ::dup2(err, STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
            // The pointers refer into args, which stays alive until execv replaces the process
            // image.
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(kProgram.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // The parent has closed its copy of the write end, so reading reports end of file once the
        // child's side is gone.
        _out = out[0];
        // Input is written in one go and the pipe then closed, so the child sees end of file after
        // it. Keep it small: a text larger than the pipe's capacity would block here until the
        // child reads.
        if (!input.empty()) (void)!::write(in[1], input.data(), input.size());
        ::close(in[1]);
    }
    ~Child() {
        // Wait sets the pid to −1 once it has reaped the child, so a number the system may have
        // given to another process is not signalled here.
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        if (_out >= 0) ::close(_out);
    }

    // The next line of stdout, or "" once the time is up or the pipe is closed.
    std::string ReadLine() {
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        std::string line;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{_out, POLLIN, 0};
            // Waits in slices of 200 ms so that the deadline is checked again while the child is
            // silent. A closed pipe also wakes poll, and the read below then returns 0 and ends
            // the loop.
            if (::poll(&p, 1, 200) <= 0) continue;
            char c;
            // Reading byte by byte consumes nothing past the newline, so no buffer has to be kept
            // between calls.
            if (::read(_out, &c, 1) != 1) break;
            if (c == '\n') return line;
            line.push_back(c);
        }
        // Text that arrived without a final newline is returned as it stands.
        return line;
    }

    // Stops at the first empty result, which a blank line of output gives just as end of file
    // does. A last line without a newline gets one added.
    std::string ReadAll() {
        std::string all, line;
        while (!(line = ReadLine()).empty()) all += line + "\n";
        return all;
    }

    // Call it only before Wait has reaped the child: after that the pid is −1, which kill takes to
    // mean every process it may signal.
    void Signal(int sig) { ::kill(_pid, sig); }

    // The exit code, or -1 when it did not end in time or ended by a signal.
    int Wait() {
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG returns at once while the child is still running, which leaves the time
            // limit to the loop.
            const pid_t r = ::waitpid(_pid, &status, WNOHANG);
            if (r == _pid) {
                _pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(20'000);
        }
        // The pid is kept on a time-out, so the destructor still kills and reaps the child.
        return -1;
    }

private:
    pid_t _pid = -1;
    int _out = -1;
};

struct DevCloudProcess : ::testing::Test {
    // Declared first because the two paths below are built from it.
    TempDir dir;
    fs::path data = dir.Path() / "data";
    fs::path log = dir.Path() / "stderr.log";

    struct Result {
        int code;
        std::string out;
    };
    Result Run(std::vector<std::string> args, const std::string& input = "") {
        Child child(std::move(args), input, log);
        // Output is drained before waiting for the exit; a child blocked on a full pipe would
        // otherwise never end.
        std::string out = child.ReadAll();
        return {child.Wait(), out};
    }

    // Starts `serve` and returns its port from the first line it prints.
    int Serve(std::unique_ptr<Child>& child, const fs::path& keyFile) {
        // Port 0 lets the system pick a free port, so parallel runs do not collide. The chosen
        // number is known only from the printed line.
        child = std::make_unique<Child>(
            std::vector<std::string>{"serve", "--port", "0", "--data", data.string(), "--api-key-file", keyFile.string()},
            "", log);
        const std::string first = child->ReadLine();
        std::smatch m;
        if (!std::regex_match(first, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"))) {
            ADD_FAILURE() << "first line: " << first;
            // Callers assert that the port is greater than 0, so this stops the test there.
            return 0;
        }
        return std::stoi(m[1]);
    }

    static json SignIn(int port, const std::string& key, const std::string& email, const std::string& password) {
        httplib::Client c("127.0.0.1", port);
        // Content-Type and Authorization are sent as fields of the form body here, not as HTTP
        // headers.
        httplib::Params form{{"Content-Type", "application/json"}, {"Authorization", "plain-auth"},
                             {"email", email}, {"password", password}, {"returnSecureToken", "true"}};
        auto r = c.Post(("/identitytoolkit/v3/relyingparty/verifyPassword?key=" + key).c_str(), form);
        if (!r || r->status != 200) {
            ADD_FAILURE() << "sign-in failed: " << (r ? r->body : "no answer");
            // An empty object lets the caller's own checks on the fields fail without a parse
            // error.
            return json::object();
        }
        return json::parse(r->body);
    }

    std::string Log() { return ReadWholeFile(log).value_or(""); }
};

TEST_F(DevCloudProcess, AddsAUserServesItAndKeepsItsDataWhenKilled) {
    const fs::path keys = dir.Path() / "keys.txt";
    // The write reports failure as true, so ASSERT_FALSE means the file is in place. The key
    // stands on its own line after a comment line.
    ASSERT_FALSE(WriteFileAtomically(keys, "# demo brand\ntest-key\n"));
    const std::string password = "pass word 42";

    // The address is given in mixed case and must come back in lower case. The password goes in
    // through stdin, so it does not appear in the argument list.
    const Result added = Run({"add-user", "--data", data.string(), "--email", "Ann@Example.org", "--project", "demo"},
                             password + "\n");
    ASSERT_EQ(added.code, 0) << Log();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(added.out, m, std::regex(R"(ann@example\.org ([A-Za-z0-9]{28}))"))) << added.out;
    const std::string localId = m[1];
    // The stored account must not contain the password in plain text.
    EXPECT_EQ(ReadWholeFile(data / "accounts.json").value_or("").find(password), std::string::npos);

    std::unique_ptr<Child> server;
    int port = Serve(server, keys);
    ASSERT_GT(port, 0) << Log();
    // A second process on the same folder could lose the server's writes.
    EXPECT_NE(Run({"add-user", "--data", data.string(), "--email", "bob@example.org"}, "x\n").code, 0);

    const json signIn = SignIn(port, "test-key", "ann@example.org", password);
    ASSERT_EQ(signIn.value("localId", ""), localId);
    const std::string token = signIn["idToken"];
    const std::string node = "/demo/user_database/" + localId;
    {
        httplib::Client c("127.0.0.1", port);
        auto r = c.Get((node + "/.json?auth=" + token).c_str());
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200);
        EXPECT_EQ(json::parse(r->body)["email"], "ann@example.org");
        // A POST with the override header acts as a PUT: it stores the array at exactly this node.
        r = c.Post((node + "/AudioPlaylist/.json?auth=" + token).c_str(), {{"X-HTTP-Method-Override", "PUT"}},
                   R"(["m1","m2"])", "application/json");
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
    }

    // No chance to flush anything: what was answered must already be on disk.
    server->Signal(SIGKILL);
    // Reaps the killed server before its folder is opened again. The result is −1 for an end by
    // signal and is ignored.
    server->Wait();
    port = Serve(server, keys);
    ASSERT_GT(port, 0) << Log();
    {
        httplib::Client c("127.0.0.1", port);
        // The token was issued before the kill, so this also proves that tokens stay valid across
        // a restart.
        auto r = c.Get((node + "/AudioPlaylist/.json?auth=" + token).c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(json::parse(r->body), json({"m1", "m2"}));
    }
    server->Signal(SIGTERM);
    // Unlike SIGKILL, SIGTERM must lead to an orderly exit with code 0.
    EXPECT_EQ(server->Wait(), 0) << Log();

    const std::string log = Log();
    // The log holds the output of every process of this test. The request is logged without its
    // query, which is where the token travels.
    EXPECT_NE(log.find("GET " + node + "/AudioPlaylist/.json 200"), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos);
    EXPECT_EQ(log.find(token), std::string::npos);
}

TEST_F(DevCloudProcess, SeedsADemoAccountWhosePasswordIsOnlyInAPrivateFile) {
    // This one file plays two parts: it names the project to seed and later supplies the server's
    // API key.
    const fs::path brand = dir.Path() / "demo.json";
    ASSERT_FALSE(WriteFileAtomically(brand, R"({"FirebaseProjectID": "demo-brand", "FirebaseWebApiKey": "brand-key"})"));

    const Result seeded = Run({"seed-demo", "--data", data.string(), "--brand-file", brand.string()});
    ASSERT_EQ(seeded.code, 0) << Log();
    std::smatch m;
    // The dot does not match a newline, so the capture is the rest of that line and may contain
    // spaces.
    ASSERT_TRUE(std::regex_search(seeded.out, m, std::regex("password file: (.+)\n"))) << seeded.out;
    const fs::path passwordFile = m[1].str();
    EXPECT_NE(seeded.out.find("demo account: demo@lumivale.local"), std::string::npos) << seeded.out;
    struct stat st{};
    ASSERT_EQ(::stat(passwordFile.c_str(), &st), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string password = ReadWholeFile(passwordFile).value_or("");
    // The file ends with a newline that is not part of the password. Leaving it in would make the
    // searches below miss a leak and the sign-in fail.
    password = password.substr(0, password.find('\n'));
    ASSERT_GE(password.size(), 12u);
    EXPECT_EQ(seeded.out.find(password), std::string::npos);

    // Seeding again keeps the account and its password.
    ASSERT_EQ(Run({"seed-demo", "--data", data.string(), "--brand-file", brand.string()}).code, 0);
    // Compares the whole file, so a second seeding may not even append to it.
    EXPECT_EQ(ReadWholeFile(passwordFile).value_or(""), password + "\n");

    std::unique_ptr<Child> server;
    const int port = Serve(server, brand);
    ASSERT_GT(port, 0) << Log();
    const json signIn = SignIn(port, "brand-key", "demo@lumivale.local", password);
    ASSERT_TRUE(signIn.contains("idToken"));
    httplib::Client c("127.0.0.1", port);
    auto r = c.Get(("/demo-brand/user_database/" + signIn["localId"].get<std::string>() +
                    "/.json?auth=" + signIn["idToken"].get<std::string>()).c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(json::parse(r->body)["email"], "demo@lumivale.local");
    EXPECT_EQ(Log().find(password), std::string::npos);
}

TEST_F(DevCloudProcess, RefusesToStartWithoutAKeyOrOnABrokenDatabase) {
    EXPECT_EQ(Run({"serve", "--port", "0", "--data", data.string()}).code, 1);
    EXPECT_NE(Log().find("no API key"), std::string::npos) << Log();

    // The folder is made by hand because no earlier command of this test has stored any data in
    // it.
    fs::create_directories(data / "rtdb");
    ASSERT_FALSE(WriteFileAtomically(data / "rtdb" / "demo.json", "{\"a\":"));
    // A key is given this time, so the truncated JSON is the only reason left to refuse.
    EXPECT_EQ(Run({"serve", "--port", "0", "--data", data.string(), "--api-key", "k"}).code, 1);
    EXPECT_NE(Log().find("demo.json"), std::string::npos) << Log();
    // The damaged file must be left as it was, so that its contents can still be recovered.
    EXPECT_EQ(ReadWholeFile(data / "rtdb" / "demo.json"), "{\"a\":");
}

}  // namespace
}  // namespace lv::devcloud
