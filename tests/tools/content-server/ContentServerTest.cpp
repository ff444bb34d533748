/*
 * Runs a content server inside the test process, over a scratch root and loopback ports the system
 * picks, and checks what clients get from it by HTTP and by broadcast discovery. The fixture fills
 * the root with one item of each kind; a test adds its own files, calls Start, then talks to the
 * recorded port and reads the server's log and client table. Hostile paths, stalled readers and
 * parallel clients go through the same route. The import tests at the end never start a server:
 * they run the built program in a shell and read the resulting folder back with ServerStore.
 */
#include "content-server/ContentServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "tools/content-server/RawHttp.h"
#include "platform/fs/TempDir.h"

using namespace lv;
using namespace lv::cs;
using namespace lv::test;
namespace fs = std::filesystem;

namespace {

// Makes the parent folders first, since an output stream cannot create them. An existing file is
// overwritten, and binary mode keeps the byte counts exact for the size checks.
void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class ContentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Item("video", "lake", "11", "lake media", "lake thumb");
        Item("audio", "waves", "22", "waves media", "waves thumb");
        Item("guide", "calm", "33", "calm media", "calm thumb");
        WriteFile(root() / "database.json",
                  R"({"VideoDict":{"lake":{"Title":"Lake <at dawn>"}},"AudioDict":{},"GuideDict":{}})");
        // Lies next to the root, one level up, so any path that climbs out can reach it. The word
        // SECRET in an answer is the sign of a leak.
        WriteFile(tmp / "secret.txt", "SECRET outside the root");
    }
    void TearDown() override {
        // The log callback uses logMutex and log, which are declared after the server and so
        // destroyed before it. Stopping here ends the callbacks while both still exist. The import
        // tests never make a server, hence the check.
        if (server) server->Stop();
    }

    fs::path root() const { return tmp / "root"; }
    // An empty string leaves that file out, which is how the tests make incomplete items. The
    // folder is content/kind/id under the root.
    void Item(const char* kind, const char* id, const std::string& version, const std::string& data, const std::string& thumb) {
        const fs::path dir = root() / "content" / kind / id;
        if (!data.empty()) WriteFile(dir / "data.txt", data);
        if (!thumb.empty()) WriteFile(dir / "thumb.txt", thumb);
        if (!version.empty()) WriteFile(dir / "version", version);
    }

    // Root, addresses and ports are always set here, whatever the caller passed. Brands, thread
    // count and time-outs are kept, with "demo" filled in when no brand is given.
    void Start(ServerOptions o = {}) {
        o.root = root();
        if (o.brands.empty()) o.brands = {"demo"};
        o.bind = "127.0.0.1";
        // Port 0 lets the system choose a free one, so parallel test runs do not collide. The real
        // number is read back from DataPort after the start.
        o.dataPort = 0;
        // The broadcast address of the loopback network, so discovery never leaves this machine.
        o.discoveryBind = "127.255.255.255";
        o.discoveryPort = 0;
        server = std::make_unique<ContentServer>(o, [this](const std::string& line) {
            // Lines come from the server's own threads while the test may be reading them in
            // Log().
            std::lock_guard lock(logMutex);
            log.push_back(line);
        });
        std::string why;
        ASSERT_TRUE(server->Start(&why)) << why;
        port = server->DataPort();
    }
    std::vector<std::string> Log() {
        // Hands out a copy taken under the lock, so the caller can walk through it while the
        // server goes on logging.
        std::lock_guard lock(logMutex);
        return log;
    }

    test::TempDir tmp;
    std::unique_ptr<ContentServer> server;
    uint16_t port = 0;
    std::mutex logMutex;
    std::vector<std::string> log;
};

TEST_F(ContentServerTest, ThePackageListsTheCompleteItemsWithTheirVersionsAndSizes) {
    // Each of these four lacks one thing: a version, a version that is a number, a thumbnail, the
    // data. None may appear in the package.
    Item("video", "no-version", "", "data", "thumb");
    Item("video", "bad-version", "soon", "data", "thumb");
    Item("audio", "no-thumb", "5", "data", "");
    Item("guide", "no-data", "5", "", "thumb");
    Start();
    const auto answer = Get(port, "/package");
    ASSERT_EQ(StatusOf(answer), 200) << answer;
    const auto doc = nlohmann::json::parse(BodyOf(answer));
    // Entries by Id, then kind.
    const auto expected = nlohmann::json::parse(R"({"Contents":[
        {"Key":{"Id":"calm","ContentType":2},"Value":{"Version":33,"Size":20}},
        {"Key":{"Id":"lake","ContentType":0},"Value":{"Version":11,"Size":20}},
        {"Key":{"Id":"waves","ContentType":1},"Value":{"Version":22,"Size":22}}]})");
    // Size is data plus thumbnail: "lake media" and "lake thumb" are 10 bytes each, so 20, while
    // the waves files have 11 each, so 22. ContentType is 0 for video, 1 for audio and 2 for
    // guide.
    EXPECT_EQ(doc, expected) << doc.dump(1);

    EXPECT_EQ(BodyOf(Get(port, "/content/video/lake/data")), "lake media");
    EXPECT_EQ(BodyOf(Get(port, "/content/guide/calm/thumb")), "calm thumb");
    // The first 12 characters are the brace and the quoted key, enough to show that the database
    // file itself is sent.
    EXPECT_EQ(BodyOf(Get(port, "/database")).substr(0, 12), R"({"VideoDict")");
    // Filled while running: the next package read sees it.
    Item("audio", "late", "44", "late", "late");
    EXPECT_NE(BodyOf(Get(port, "/package")).find(R"("Id":"late")"), std::string::npos);
}

TEST_F(ContentServerTest, PathsOutsideTheRootAreRefused) {
    // Links that lead out of the root: an item folder, and a media file.
    fs::create_directories(tmp / "outside" / "escape");
    WriteFile(tmp / "outside" / "escape" / "data.txt", "SECRET item");
    WriteFile(tmp / "outside" / "escape" / "thumb.txt", "SECRET thumb");
    WriteFile(tmp / "outside" / "escape" / "version", "1");
    // The folder behind the link is a complete item with data, thumbnail and version, so nothing
    // but the link leading out of the root can keep it from being served.
    fs::create_directory_symlink(tmp / "outside" / "escape", root() / "content" / "video" / "escape");
    fs::create_directories(root() / "content" / "audio" / "linked");
    // Here the item folder is real and only the data file leads out, so checking the folder alone
    // would not be enough.
    fs::create_symlink(tmp / "secret.txt", root() / "content" / "audio" / "linked" / "data.txt");
    WriteFile(root() / "content" / "audio" / "linked" / "thumb.txt", "t");
    WriteFile(root() / "content" / "audio" / "linked" / "version", "1");
    fs::create_symlink(tmp / "secret.txt", root() / "database.json.link");
    Start();

    // The groups are dot segments written plainly, the same as %2e and %2f, real files asked for
    // by their names on disk, an unknown kind, an empty id, an absolute address, the links made
    // above, and a NUL. "/content/video/lake/version" exists inside the root, yet it is no address
    // the server offers.
    const char* targets[] = {
        "/content/video/../../../secret.txt",
        "/content/video/lake/../../../../secret.txt",
        "/content/video/%2e%2e/data",
        "/content/%2e%2e/%2e%2e/data",
        "/content/video/..%2f..%2f..%2fsecret.txt/data",
        "/content/video/lake%2f..%2f..%2f..%2f..%2fsecret.txt/data",
        "/content/video/lake/data.txt",
        "/content/video/lake/version",
        "/content/other/lake/data",
        "/content/video//data",
        "//secret.txt",
        "/../secret.txt",
        "/%2e%2e/secret.txt",
        "http://127.0.0.1/../secret.txt",
        "/content/video/escape/data",
        "/content/audio/linked/data",
        "/database.json.link",
        "/content/video/lake%00/data",
    };
    for (const char* target : targets) {
        const std::string answer = Get(port, target);
        // Which error comes back is left open, because a bad target may be refused while it is
        // parsed or only when the file is looked up. The body is searched too, since an error
        // answer could still carry the text.
        EXPECT_NE(StatusOf(answer), 200) << target;
        EXPECT_EQ(answer.find("SECRET"), std::string::npos) << target;
    }
    // The listing must agree with the downloads: an item that cannot be fetched must not be
    // offered.
    const std::string package = BodyOf(Get(port, "/package"));
    EXPECT_EQ(package.find("escape"), std::string::npos);
    EXPECT_EQ(package.find("linked"), std::string::npos);
    // A link that stays inside the root is fine.
    fs::remove(root() / "content" / "audio" / "linked" / "data.txt");
    // What counts is where the link ends, not that it is one: this one ends at lake's data, so the
    // audio item delivers "lake media".
    fs::create_symlink(root() / "content" / "video" / "lake" / "data.txt", root() / "content" / "audio" / "linked" / "data.txt");
    EXPECT_EQ(BodyOf(Get(port, "/content/audio/linked/data")), "lake media");
}

TEST_F(ContentServerTest, EveryRequestLogsOneEscapedLine) {
    Start();
    Get(port, "/package");
    Get(port, "/content/video/lake/data");
    Get(port, "/content/video/nothing/data");
    // Decoded, this target would hold a line break followed by made-up text. The next one carries
    // a raw escape byte, the start of a terminal colour code.
    Get(port, "/evil%0d%0aforged%20line");
    Get(port, "/raw\x1b[31mred");
    const auto lines = Log();
    std::vector<std::string> http;
    // The log may hold other lines as well, so only those of GET requests are counted.
    for (const auto& l : lines)
        if (l.find(" GET ") != std::string::npos) http.push_back(l);
    // Five requests, five lines: failed ones are logged as well, and none takes up two.
    ASSERT_EQ(http.size(), 5u) << fmt::format("{}", fmt::join(lines, "\n"));
    EXPECT_NE(http[0].find(R"(127.0.0.1 GET "/package" 200)"), std::string::npos) << http[0];
    // 10 bytes is the length of "lake media", so the line counts the body without the headers.
    EXPECT_NE(http[1].find(R"("/content/video/lake/data" 200 10 bytes)"), std::string::npos) << http[1];
    EXPECT_NE(http[2].find(" 404 "), std::string::npos) << http[2];
    // The target as sent, quoted and escaped: nothing in it can forge a line or colour a terminal.
    EXPECT_NE(http[3].find(R"("/evil%0d%0aforged%20line" 404)"), std::string::npos) << http[3];
    EXPECT_NE(http[4].find(R"("/raw\x1b[31mred" 404)"), std::string::npos) << http[4];
    // Checked on every line, not only the five above: no raw carriage return, line feed or escape
    // byte may get through.
    for (const auto& l : lines) EXPECT_EQ(l.find_first_of("\r\n\x1b"), std::string::npos) << l;
}

TEST_F(ContentServerTest, TheStatusPageListsItemsAndRecentHeadsetsEscaped) {
    Start();
    Get(port, "/package");
    Get(port, "/content/video/lake/data");
    const std::string page = BodyOf(Get(port, "/"));
    // The title in the database contains angle brackets, which must arrive as entities. The next
    // check makes sure that the raw form is nowhere else on the page.
    EXPECT_NE(page.find("Lake &lt;at dawn&gt;"), std::string::npos) << page;
    EXPECT_EQ(page.find("<at dawn>"), std::string::npos);
    // waves has no entry in the database, yet it is still listed by its Id.
    EXPECT_NE(page.find("<td>waves</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>127.0.0.1</td>"), std::string::npos);
    const auto clients = server->Clients();
    ASSERT_EQ(clients.count("127.0.0.1"), 1u);
    // The package and the page itself were fetched from the same address but do not count as
    // files, so one file and its 10 bytes remain.
    EXPECT_EQ(clients.at("127.0.0.1").files, 1u);
    EXPECT_EQ(clients.at("127.0.0.1").bytes, 10u);
}

TEST_F(ContentServerTest, DiscoveryAnswersEachServedBrandExactlyAndNothingElse) {
    ServerOptions o;
    o.brands = {"demo", "serene"};
    Start(o);
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Without SO_BROADCAST the system refuses to send to a broadcast address.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in me{};
    me.sin_family = AF_INET;
    // Bound to loopback with the port left at 0, so the system picks one and the answers have a
    // fixed place to come back to.
    me.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&me), sizeof me);
    // 300 ms: silence is an expected result here, so the wait has to end. Each question without an
    // answer costs this long.
    timeval tv{0, 300000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(0x7FFFFFFF);
    to.sin_port = htons(server->DiscoveryPort());
    auto ask = [&](const std::string& text) -> std::string {
        ::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        char buf[256];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // A time-out gives -1 and so an empty string, which stands for "no answer". Each question
        // waits for its own answer before the next is sent, so they cannot be mixed up.
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
    };
    EXPECT_EQ(ask("NWECS Client demo 0.2"), "NWECS Server demo 0.2");
    EXPECT_EQ(ask("NWECS Client serene 0.2"), "NWECS Server serene 0.2");
    // Near misses: a brand not served, another protocol version, a stray line break at the end,
    // and plain noise. The match has to be on the whole text.
    for (const char* other : {"NWECS Client other 0.2", "NWECS Client demo 0.3", "NWECS Client demo 0.2\n", "hello"})
        EXPECT_EQ(ask(other), "") << other;
    ::close(fd);
    const auto clients = server->Clients();
    ASSERT_EQ(clients.count("127.0.0.1"), 1u);
    // Clients are kept by address without the port, so a datagram alone is enough to enter one.
    EXPECT_TRUE(clients.at("127.0.0.1").discovered);
}

TEST_F(ContentServerTest, StalledAndVanishingClientsCostNothingLasting) {
    // 32 MiB is far more than the socket buffers hold, so sending to a client that does not read
    // must block.
    WriteFile(root() / "content" / "video" / "big" / "data.txt", std::string(32 << 20, 'b'));
    // Passes no data, so the big file just written is kept and only version and thumbnail are
    // added.
    Item("video", "big", "1", "", "t");
    ServerOptions o;
    // As many threads as there are stalled clients below. The one-second write time-out is what
    // frees them again.
    o.threads = 3;
    o.writeTimeoutSeconds = 1;
    Start(o);
    // Three clients that ask for the big file and never read it: every thread is taken.
    std::vector<int> stalled;
    for (int i = 0; i < 3; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // A small receive buffer, set before connecting, so the client's side takes in little
        // before the server's writes stall.
        int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        const std::string req = "GET /content/video/big/data HTTP/1.1\r\nHost: x\r\n\r\n";
        ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
        stalled.push_back(fd);
    }
    // One that hangs up in the middle of a body.
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        const std::string req = "GET /content/video/big/data HTTP/1.1\r\nHost: x\r\n\r\n";
        ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
        // Waits for the first bytes, so the reset hits a body that is already on its way.
        char buf[1000];
        ::recv(fd, buf, sizeof buf, 0);
        linger l{1, 0};  // a reset, not a polite close
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(fd);
    }
    // Once the stalled ones are dropped, everyone else is served again (bounded wait).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string answer;
    while (std::chrono::steady_clock::now() < until) {
        // Tried again until it works: while the threads are held, a request may come back empty or
        // not at all.
        answer = Get(port, "/content/video/lake/data");
        if (StatusOf(answer) == 200) break;
    }
    EXPECT_EQ(BodyOf(answer), "lake media");
    // Closed only after the server has answered someone else, so the recovery comes from its own
    // time-out and not from these clients leaving.
    for (const int fd : stalled) ::close(fd);
    // And afterwards the service is whole: four at once all get their files.
    std::vector<std::thread> clients;
    // Each thread adds 1 only for a body of exactly 33554432 bytes. Four clients on three threads
    // also mean that one may have to wait its turn.
    std::atomic<int> good{0};
    for (int i = 0; i < 4; ++i)
        clients.emplace_back([&] { good += BodyOf(Get(port, "/content/video/big/data")).size() == (32u << 20); });
    for (auto& t : clients) t.join();
    EXPECT_EQ(good.load(), 4);
    bool leftEarly = false;
    for (const auto& l : Log()) leftEarly |= l.find("left before the end") != std::string::npos;
    EXPECT_TRUE(leftEarly);
}

TEST_F(ContentServerTest, SeveralHeadsetsSyncingAtOnceAreAllServed) {
    // Length and letter differ for each item, v3 being 200003 times 'd', so a body cut short or
    // swapped with another client's is noticed.
    for (int i = 0; i < 12; ++i)
        Item("video", ("v" + std::to_string(i)).c_str(), "1", std::string(200000 + i, static_cast<char>('a' + i)), "t");
    Start();
    std::vector<std::thread> headsets;
    std::atomic<int> complete{0};
    std::mutex m;
    std::vector<std::string> problems;
    for (int h = 0; h < 8; ++h)
        headsets.emplace_back([&] {
            httplib::Client c("127.0.0.1", port);
            std::string problem;
            // Step -1 fetches the package and steps 0 to 11 the items, 13 requests in all on one
            // client. The loop ends at the first problem, so each headset reports one cause at
            // most.
            for (int i = -1; i < 12 && problem.empty(); ++i) {
                const std::string path = i < 0 ? "/package" : "/content/video/v" + std::to_string(i) + "/data";
                const auto r = c.Get(path.c_str());
                if (!r) problem = path + ": " + httplib::to_string(r.error());
                else if (r->status != 200) problem = path + ": status " + std::to_string(r->status);
                else if (i >= 0 && r->body != std::string(200000 + i, static_cast<char>('a' + i))) problem = path + ": wrong body";
            }
            // Problems are gathered under the lock and printed after the join, so one failure
            // message shows them all.
            std::lock_guard lock(m);
            if (problem.empty()) ++complete;
            else problems.push_back(problem);
        });
    for (auto& t : headsets) t.join();
    EXPECT_EQ(complete.load(), 8) << fmt::format("{}", fmt::join(problems, "\n"));
}

// ---- the program ----

std::string RunCommand(const std::string& command) {
    std::string out;
    // Error output is merged in, so messages on either stream can be searched. The exit status is
    // dropped, and a shell that cannot be started gives an empty string.
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
    return out;
}

TEST_F(ContentServerTest, ImportFillsAFolderFromTheDemoMediaInOneCommand) {
    const fs::path catalogue = fs::path(LV_DEMO_MEDIA) / "StaticData" / "out.json";
    ASSERT_TRUE(fs::exists(catalogue)) << "the build makes the demo media";
    const fs::path dest = tmp / "clinic";
    const std::string cmd = std::string(LV_CONTENT_SERVER) + " import --root " + dest.string() + " --catalogue " +
                            catalogue.string() + " --brand demo";
    const std::string first = RunCommand(cmd);
    // The number copied is not checked here, only that a fresh folder had nothing in it. The exact
    // count follows from the catalogue below.
    ASSERT_NE(first.find(" copied, 0 already there"), std::string::npos) << first;
    EXPECT_TRUE(fs::exists(dest / "database.json"));

    // Reads the folder with the server's own store class, so an item counts only if the server
    // would list it too.
    ServerStore store(dest);
    const auto items = store.Scan();
    const auto doc = nlohmann::json::parse(std::ifstream(catalogue));
    size_t expected = 0;
    for (const char* map : {"VideoDict", "AudioDict", "GuideDict"})
        for (const auto& entry : doc[map].items()) {
            const std::string id = entry.key();
            const auto& item = entry.value();
            // An item with a brand list that lacks "demo" must not be imported. One without a
            // list, or with something other than an array there, is expected for every brand.
            if (item.contains("Brands") && item["Brands"].is_array() &&
                std::find(item["Brands"].begin(), item["Brands"].end(), "demo") == item["Brands"].end())
                continue;
            ++expected;
            const auto it = std::find_if(items.begin(), items.end(), [&](const StoredItem& s) { return *s.Key.Id == id; });
            ASSERT_NE(it, items.end()) << id;
            EXPECT_EQ(it->Meta.Version, item["Version"].get<int64_t>()) << id;
        }
    // The loop proves that nothing is missing; equal counts prove that nothing extra was imported.
    EXPECT_EQ(items.size(), expected);
    // A second run changes nothing.
    const std::string second = RunCommand(cmd);
    EXPECT_NE(second.find("0 copied, " + std::to_string(expected) + " already there"), std::string::npos) << second;
}

TEST_F(ContentServerTest, ImportSkipsNamesThatAreNotPlainAndWritesNothingOutside) {
    WriteFile(tmp / "media" / "Audio" / "ok.mp3", "ok");
    WriteFile(tmp / "media" / "Thumb" / "ok.jpg", "ok");
    // Three entries: an Id that climbs out, a good one, and a plain Id whose Hash climbs out. That
    // gives one copied and two skipped, so Id and Hash must both be checked.
    WriteFile(tmp / "media" / "cat.json", R"({"VideoDict":{
        "../../escaped":{"Hash":"ok","Version":1},
        "good":{"Hash":"ok","Version":2},
        "sneaky":{"Hash":"../../../secret","Version":3}}})");
    const std::string out = RunCommand(std::string(LV_CONTENT_SERVER) + " import --root " + (tmp / "clinic").string() +
                                " --catalogue " + (tmp / "media" / "cat.json").string());
    EXPECT_NE(out.find("1 copied, 0 already there, 2 skipped"), std::string::npos) << out;
    // From clinic/content/video, "../../escaped" would land in clinic/escaped, and one level
    // higher in the scratch folder itself. Both places must stay empty.
    EXPECT_FALSE(fs::exists(tmp / "escaped"));
    EXPECT_FALSE(fs::exists(tmp / "clinic" / "escaped"));
    ServerStore store(tmp / "clinic");
    ASSERT_EQ(store.Scan().size(), 1u);
    EXPECT_EQ(*store.Scan()[0].Key.Id, "good");
}

}  // namespace
