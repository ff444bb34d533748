/*
 * Runs the store's downloads against an HTTP server in the same process, whose routes can hold a
 * body back, leave out its length, break off or return an error. A test starts a transfer, opens a
 * gate or waits for a request or for bytes on disk, then compares the callbacks in `events` and
 * `progress` with the files of the item. Media comes first, then the thumbnail, then the version
 * file, so an item without a version does not count as installed. Handlers run on server threads
 * and share the hit counts and gates under one mutex, while engine frames run on the test's
 * thread. One test kills a separate process in mid-transfer and restarts the store on what it
 * left.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "StoreFixture.h"
#include "platform/http/LoopbackServer.h"

using namespace lv;
using namespace lv::test;

// POSIX leaves it to the program to declare this; it is passed on so that the child process gets
// the same environment.
extern char** environ;

namespace {

// The length announced for every gated body, so releasing this much lets a transfer finish.
constexpr size_t kGatedSize = 6000;

// Has no behaviour of its own; a routine needs a component to run on, and ends with it.
class Host : public Component {};

// Gates are what make the timing repeatable: a transfer cannot pass the released byte, so a test
// can act at a known point of it.
class StoreDownload : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        auto& s = server.server;
        // Sends the whole body at once. For "media" that is 13 characters of text and 500 of 'm',
        // 513 bytes in all, a size some tests below rely on.
        s.Get(R"(/file/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            Hit(name);
            res.set_content(Body(name), "application/octet-stream");
        });
        s.Get(R"(/gated/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            Hit(name);
            // The hit is counted before a byte is sent, so a test can wait for the request while
            // the body is held back. The body repeats the first letter of the name.
            res.set_content_provider(kGatedSize, "application/octet-stream", GateOf(name).Provider(name[0]));
        });
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            // The error comes with a body, so a store that ignored the status would install this
            // page as content.
            res.set_content("an error page", "text/html");
        });
        s.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                // The first call writes the 15 bytes and the next one ends the body. Chunked
                // encoding sends no Content-Length, so the receiver cannot know the size
                // beforehand.
                if (offset == 0) sink.write("no length given", 15);
                else sink.done();
                return true;
            });
        });
        // Announces 1000 bytes, sends 100, then closes the connection.
        s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         // Returning false makes the server give up the response,
                                         // which closes the connection 900 bytes short.
                                         if (offset > 0) return false;
                                         const std::string chunk(100, 'c');
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        });
        ASSERT_TRUE(server.Start());
        // Starting and stopping a second server gives a well-formed address on a port where
        // nothing listens any more.
        LoopbackServer closed;
        ASSERT_TRUE(closed.Start());
        noConnection = closed.Url("/file/media");
        closed.Stop();
        host = Object::Create("Host")->AddComponent<Host>();
    }
    void TearDown() override {
        {
            // Opens every gate first, because a handler still waiting at one would hold up the
            // stopping of the server.
            std::lock_guard lock(_m);
            for (auto& [name, gate] : _gates) gate->Release(kGatedSize);
        }
        StoreFixture::TearDown();
        server.Stop();
    }

    std::string Body(const std::string& name) const { return "body of " + name + std::string(500, name[0]); }
    int Hits(const std::string& name) {
        // Handlers count on server threads. A name not asked for yet is entered here with 0.
        std::lock_guard lock(_m);
        return _hits[name];
    }
    // Whichever side comes first creates the gate, so a test may release bytes before the request
    // arrives. Gates are not removed while the fixture lives, so the reference stays good after
    // the lock is released.
    Gate& GateOf(const std::string& name) {
        std::lock_guard lock(_m);
        auto& g = _gates[name];
        if (!g) g = std::make_unique<Gate>();
        return *g;
    }

    Content Remote(const std::string& id, const std::string& media, const std::string& thumb, int64_t version) {
        Content c = Item(id, ContentType::Video, version);
        // A full address such as `noConnection` is kept as it is; a path is joined to the server's
        // own address.
        c.Url = media.starts_with("http") ? media : server.Url(media);
        c.ThumbnailUrl = thumb.starts_with("http") ? thumb : server.Url(thumb);
        return c;
    }

    // Joins (or starts) the item's download as caller `who`; its events go to `events`.
    void Start(const Content& item, const std::string& who) {
        // Each callback puts the caller's name in front, so the lists also show in which order
        // callers who share a transfer were told.
        store->DownloadContent(
            item, [this, who](Common::Progress& p) { progress.push_back({who, p.DownloadedBytes}); },
            [this, who] { events.push_back(who + " cancel"); }, [this, who] { events.push_back(who + " done"); },
            [this, who](DownloadFailure f) { events.push_back(who + " failed " + ToString(f)); });
    }
    // Counts from the last clear() and accepts more than asked for; the exact list is compared
    // afterwards.
    bool RunUntilEvents(size_t count) { return Engine::RunUntil([&] { return events.size() >= count; }); }
    bool RunUntilHit(const std::string& name) { return Engine::RunUntil([&] { return Hits(name) > 0; }); }
    bool RunUntilPartHas(const Content& item, uintmax_t bytes) {
        return Engine::RunUntil([&] {
            std::error_code ec;
            const auto size = fs::file_size(ContentDownloader::TempFilePath(item), ec);
            // On an error file_size returns the largest possible value, which would pass the
            // comparison, so `ec` has to be tested as well. A file that does not exist yet simply
            // means waiting on.
            return !ec && size >= bytes;
        });
    }

    LoopbackServer server;
    std::string noConnection;
    Host* host = nullptr;
    std::vector<std::string> events;
    std::vector<std::pair<std::string, uint64_t>> progress;

private:
    void Hit(const std::string& name) {
        std::lock_guard lock(_m);
        ++_hits[name];
    }
    std::mutex _m;
    std::map<std::string, int> _hits;
    std::map<std::string, std::unique_ptr<Gate>> _gates;
};

}  // namespace

TEST_F(StoreDownload, InstallsMediaThenThumbnailOnceForCallersWhoJoin) {
    Content item = Remote("v1", "/file/media", "/file/thumb", 1700000000);
    Start(item, "A");
    // True before any frame has run, and this is what lets the second call join and not start a
    // transfer of its own.
    EXPECT_TRUE(store->DownloadInProgress(item));
    Start(item, "B");
    ASSERT_TRUE(RunUntilEvents(2));
    // A few more frames give a callback that is wrongly repeated the time to show up.
    Engine::RunFrames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"A done", "B done"}));
    // Two callers but one request for each file.
    EXPECT_EQ(Hits("media"), 1);
    EXPECT_EQ(Hits("thumb"), 1);
    EXPECT_FALSE(store->DownloadInProgress(item));

    const fs::path dir = ContentDownloader::ContentPath(item);
    EXPECT_EQ(Read(dir / "data.txt"), Body("media"));
    EXPECT_EQ(Read(dir / "thumb.txt"), Body("thumb"));
    EXPECT_EQ(Read(dir / "version"), "1700000000");
    EXPECT_FALSE(fs::exists(dir / "part"));
    EXPECT_EQ(ContentDownloader::GetLocalVersion(item), 1700000000);

    // Finished: the next call is a fresh transfer, here an update.
    item.Version = 1700000500;
    events.clear();
    Start(item, "C");
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(events, (std::vector<std::string>{"C done"}));
    EXPECT_EQ(Hits("media"), 2);
    EXPECT_EQ(ContentDownloader::GetLocalVersion(item), 1700000500);
}

TEST_F(StoreDownload, AJoinedCallerGetsProgressFromTheNextPhaseOn) {
    const Content item = Remote("v2", "/gated/media", "/gated/thumb", 3);
    Start(item, "A");
    Start(item, "B");  // the media phase has begun already
    using Reports = std::vector<std::pair<std::string, uint64_t>>;
    // Tells whether this caller has been given a report of at least this many bytes.
    const auto reached = [&](const std::string& who, uint64_t bytes) {
        return std::any_of(progress.begin(), progress.end(), [&](auto& r) { return r.first == who && r.second >= bytes; });
    };
    GateOf("media").Release(1000);
    ASSERT_TRUE(Engine::RunUntil([&] { return reached("A", 1000); }));
    // B joined after the media phase had begun, so it gets none of this phase's reports.
    for (const auto& r : progress) EXPECT_EQ(r.first, "A");

    GateOf("media").Release(kGatedSize);
    ASSERT_TRUE(RunUntilHit("thumb"));
    // The thumbnail has been requested but its gate has let nothing through, so reports of its
    // bytes can only come after this.
    progress.clear();
    GateOf("thumb").Release(2000);
    ASSERT_TRUE(Engine::RunUntil([&] { return reached("B", 2000); }));
    // Every report of this phase reaches both, A first.
    ASSERT_EQ(progress.size() % 2, 0u);
    // Reports come in pairs: entry 0 for A and entry 1 for B carry the same byte count, then 2 and
    // 3, and so on.
    for (size_t i = 0; i < progress.size(); i += 2)
        EXPECT_EQ((Reports{progress[i], progress[i + 1]}),
                  (Reports{{"A", progress[i].second}, {"B", progress[i].second}}));

    GateOf("thumb").Release(kGatedSize);
    ASSERT_TRUE(RunUntilEvents(2));
    EXPECT_EQ(events, (std::vector<std::string>{"A done", "B done"}));
    // Media and thumbnail of 6000 bytes each make 12000; the version file is not counted.
    EXPECT_EQ(ContentDownloader::GetLocalSize(item), static_cast<int64_t>(2 * kGatedSize));
}

// Cancelled while the media arrives, an installed item stays as it was; once the new media
// is in, it has no version, so it never shows the old version over the new media.
TEST_F(StoreDownload, CancelKeepsTheFilesInPlaceAndNeverAnOldVersionOverNewMedia) {
    struct Case { bool installed; bool thumbnailPhase; };
    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    // Gives each case its own item and gate, so no case finds files or released bytes of the one
    // before.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "installed " << c.installed << ", thumbnail phase " << c.thumbnailPhase);
        const std::string gated = "g" + std::to_string(n);
        const std::string id = "c" + std::to_string(n++);
        // The gate is put on the file whose phase is to be interrupted; the other file is sent
        // freely.
        const Content item = c.thumbnailPhase ? Remote(id, "/file/media", "/gated/" + gated, 9)
                                              : Remote(id, "/gated/" + gated, "/file/thumb", 9);
        if (c.installed) Install(item, "old data", "old thumb", "5");
        events.clear();
        Start(item, "A");
        Start(item, "B");
        GateOf(gated).Release(700);
        // In the thumbnail phase this can only be the thumbnail, since the media is just 513 bytes
        // long.
        ASSERT_TRUE(RunUntilPartHas(item, 700));
        store->CancelDownload(item);
        // No frame has run since the cancel, so both callers have to be told inside that call.
        EXPECT_EQ(events, (std::vector<std::string>{"A cancel", "B cancel"}));
        EXPECT_FALSE(store->DownloadInProgress(item));
        // The rest of the body is let through now, and none of it may bring back an event or a
        // file.
        GateOf(gated).Release(kGatedSize);
        Engine::RunFrames(20);
        EXPECT_EQ(events.size(), 2u);  // nothing after the cancel

        const fs::path dir = ContentDownloader::ContentPath(item);
        EXPECT_FALSE(fs::exists(dir / "part"));
        // Version 5 survives only if the item was installed and the media had not been replaced
        // yet; the other three cases read as not installed.
        EXPECT_EQ(ContentDownloader::GetLocalVersion(item), c.installed && !c.thumbnailPhase ? 5 : -1);
        const std::string data = c.thumbnailPhase ? Body("media") : (c.installed ? "old data" : "");
        EXPECT_EQ(Read(dir / "data.txt"), data);
        EXPECT_EQ(Read(dir / "thumb.txt"), c.installed ? "old thumb" : "");
        // The thumbnail adds 9 bytes if one was installed: 8 + 9 = 17 when the old media is kept,
        // 513 + 9 = 522 when the new media is in.
        EXPECT_EQ(ContentDownloader::GetLocalSize(item),
                  static_cast<int64_t>(data.size() + (c.installed ? 9 : 0)));
    }
    store->CancelDownload(Item("never-started"));  // no entry: nothing happens
}

TEST_F(StoreDownload, AFailedTransferReplacesNothingAndIsReported) {
    struct Case { std::string media, thumb, failure; };
    // The first five rows fail on the media with a working thumbnail address, the last four on the
    // thumbnail after good media. A body that breaks off is reported as a connection failure.
    const Case cases[] = {
        {noConnection, "/file/thumb", "connection"},
        {"/status/404", "/file/thumb", "HTTP status"},
        {"/status/500", "/file/thumb", "HTTP status"},
        {"/chunked", "/file/thumb", "no length"},
        {"/cut", "/file/thumb", "connection"},
        {"/file/media", noConnection, "connection"},
        {"/file/media", "/status/403", "HTTP status"},
        {"/file/media", "/chunked", "no length"},
        {"/file/media", "/cut", "connection"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.media + " then " + c.thumb);
        const Content item = Remote("f" + std::to_string(n++), c.media, c.thumb, 9);
        Install(item, "old data", "old thumb", "5");
        events.clear();
        Start(item, "A");
        Start(item, "B");
        ASSERT_TRUE(RunUntilEvents(2));
        // Nobody may be told twice, so some frames pass before the lists are compared.
        Engine::RunFrames(3);
        EXPECT_EQ(events, (std::vector<std::string>{"A failed " + c.failure, "B failed " + c.failure}));
        EXPECT_FALSE(store->DownloadInProgress(item));

        // A failed media transfer leaves the item as it was; a failed thumbnail after new
        // media leaves it without a version (needing an update), never the old one.
        const fs::path dir = ContentDownloader::ContentPath(item);
        // Only the rows with the working thumbnail address are those in which the media fails, so
        // the address tells which file failed.
        const bool mediaFailed = c.thumb == "/file/thumb";
        EXPECT_EQ(Read(dir / "data.txt"), mediaFailed ? "old data" : Body("media"));
        EXPECT_EQ(Read(dir / "thumb.txt"), "old thumb");
        // The old version has to be gone by the time new media is in place, even though the
        // transfer failed afterwards.
        EXPECT_EQ(fs::exists(dir / "version"), mediaFailed);
        EXPECT_FALSE(fs::exists(dir / "part"));
        EXPECT_EQ(ContentDownloader::GetLocalVersion(item), mediaFailed ? 5 : -1);
    }

    // A first download whose thumbnail fails leaves no version behind.
    const Content fresh = Remote("fresh", "/file/media", "/status/404", 9);
    events.clear();
    Start(fresh, "A");
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(events, (std::vector<std::string>{"A failed HTTP status"}));
    // Checks the file itself as well as the version read, since an unreadable version file would
    // also give -1.
    EXPECT_FALSE(fs::exists(ContentDownloader::VersionFilePath(fresh)));
    EXPECT_EQ(ContentDownloader::GetLocalVersion(fresh), -1);
}

TEST_F(StoreDownload, ItemDeletedWhileItDownloadsFailsWithoutRecreatingIt) {
    const Content item = Remote("gone", "/gated/media", "/file/thumb", 2);
    Start(item, "A");
    GateOf("media").Release(500);
    // Waits until the part file is on disk, so that the delete hits a transfer that is really
    // writing.
    ASSERT_TRUE(RunUntilPartHas(item, 500));
    ContentDownloader::DeleteContent(item);
    GateOf("media").Release(kGatedSize);
    ASSERT_TRUE(RunUntilEvents(1));
    // The transfer notices that its files are gone and ends as a storage failure, without making
    // the folder again.
    EXPECT_EQ(events, (std::vector<std::string>{"A failed storage"}));
    EXPECT_FALSE(fs::exists(ContentDownloader::ContentPath(item)));
    // The failure has to stop the transfer before its second phase.
    EXPECT_EQ(Hits("thumb"), 0);
}

TEST_F(StoreDownload, AMissingAddressIsRefusedUpFront) {
    Content item = Remote("noaddr", "/file/media", "/file/thumb", 1);
    item.ThumbnailUrl.reset();
    Start(item, "A");
    // Reported inside the call, with no frame run in between.
    EXPECT_EQ(events, (std::vector<std::string>{"A failed refused"}));
    EXPECT_FALSE(store->DownloadInProgress(item));
    Engine::RunFrames(3);
    // The media address is valid, yet it must not be fetched for an item that could never be
    // completed.
    EXPECT_EQ(Hits("media"), 0);
}

TEST_F(StoreDownload, WhatAnInterruptedRunLeftIsRemovedWhenTheStoreStarts) {
    // Four states a start may find: an installed item with stray temporary files, one whose media
    // is named "data", media without a version, and a version that is not a number. The first two
    // have to survive and the last two have to go.
    const Content kept = Remote("kept", "/file/media", "/file/thumb", 8);
    const Content renamed = Item("renamed", ContentType::Audio);
    const Content half = Item("half", ContentType::Guide);
    const Content unreadable = Item("unreadable");
    Install(kept, "old data", "old thumb", "5");
    Write(ContentDownloader::TempFilePath(kept), "junk from a killed run");
    Write(fs::path(ContentDownloader::ContentPath(kept)) / ".version.tmp.Ab12Cd", "9");
    Install(renamed, "", "thumb", "3");
    Write(fs::path(ContentDownloader::ContentPath(renamed)) / "data", "old-name media");
    Install(half, "media of a first download", "", "");
    Install(unreadable, "data", "thumb", "abc");

    // The clean-up happens while the store starts, so everything checked below is its result.
    RestartStore();
    EXPECT_EQ(ContentDownloader::GetLocalVersion(kept), 5);
    EXPECT_FALSE(fs::exists(ContentDownloader::TempFilePath(kept)));
    // "old data" is 8 bytes and "old thumb" 9; the stray files must not be in the sum.
    EXPECT_EQ(ContentDownloader::GetLocalSize(kept), 8 + 9);
    EXPECT_EQ(ContentDownloader::GetLocalVersion(renamed), 3);
    EXPECT_EQ(Read(ContentDownloader::DataFilePath(renamed)), "old-name media");
    for (const Content* gone : {&half, &unreadable}) {
        EXPECT_FALSE(fs::exists(ContentDownloader::ContentPath(*gone))) << *gone->Id;
        EXPECT_EQ(ContentDownloader::GetLocalVersion(*gone), -1);
    }
    // The kept item gives 8 + 9 and the renamed one 14 for its media and 5 for its thumbnail, 36
    // in all. The two removed items add nothing.
    EXPECT_EQ(ContentDownloader::GetTotalLocalSize(), 8 + 9 + 14 + 5);
    EXPECT_EQ(Snapshot(tmp / "data" / "content").count("video/kept/.version.tmp.Ab12Cd"), 0u);

    // The next transfer of the item goes as usual.
    Start(kept, "A");
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(events, (std::vector<std::string>{"A done"}));
    EXPECT_EQ(ContentDownloader::GetLocalVersion(kept), 8);
}

TEST_F(StoreDownload, DownloadCustomInstallsFromTheGivenAddressesWithTheGivenVersion) {
    Content item = Item("sync1", ContentType::Guide, 1);  // no addresses of its own
    Install(item, "old data", "old thumb", "5");
    std::vector<DownloadFailure> failures;
    bool ended = false;
    struct Runner {
        // Awaits the download and then sets the flag, which marks the end whether it succeeded or
        // failed. The routine is taken by value and so lives in this coroutine; the flag is only
        // pointed to and has to outlive it.
        static Routine Run(Routine inner, bool* ended) {
            co_await std::move(inner);
            *ended = true;
        }
    };
    host->StartRoutine(Runner::Run(store->DownloadCustom(item, server.Url("/gated/media"), server.Url("/file/thumb"),
                                                         -42, {}, [&](DownloadFailure f) { failures.push_back(f); }),
                                   &ended));
    // A custom download is not one that callers can join, so it does not show up here although it
    // is running.
    EXPECT_FALSE(store->DownloadInProgress(item));
    ASSERT_TRUE(RunUntilHit("media"));
    // Another transfer into the same item would mix into its "part".
    std::vector<std::string> refused;
    Content same = Remote("sync1", "/file/media", "/file/thumb", 7);
    // The folder depends on the type as well as the id, and Remote makes a video, so without this
    // line the two would not collide.
    same.ContentType = ContentType::Guide;
    store->DownloadContent(same, {}, {}, {},
                           [&](DownloadFailure f) { refused.push_back(ToString(f)); });
    // Refused at once, before any frame, and the running transfer goes on undisturbed.
    EXPECT_EQ(refused, std::vector<std::string>{"busy"});

    GateOf("media").Release(kGatedSize);
    ASSERT_TRUE(Engine::RunUntil([&] { return ended; }));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(Read(ContentDownloader::DataFilePath(item)), std::string(kGatedSize, 'm'));
    EXPECT_EQ(Read(ContentDownloader::ThumbFilePath(item)), Body("thumb"));
    // A negative version is stored and read back like any other; only -1 is what a missing version
    // reads as.
    EXPECT_EQ(Read(ContentDownloader::VersionFilePath(item)), "-42");
    EXPECT_EQ(ContentDownloader::GetLocalVersion(item), -42);

    // A failing thumbnail stops it before the version is written.
    ended = false;
    host->StartRoutine(Runner::Run(store->DownloadCustom(item, server.Url("/file/media"), server.Url("/status/404"),
                                                         77, {}, [&](DownloadFailure f) { failures.push_back(f); }),
                                   &ended));
    ASSERT_TRUE(Engine::RunUntil([&] { return ended; }));
    // The failure list was empty until now, so this is the one report of the second run.
    EXPECT_EQ(failures, std::vector<DownloadFailure>{DownloadFailure::HttpStatus});
    // The thumbnail is still the one from the run before, while the media has been replaced.
    EXPECT_EQ(Read(ContentDownloader::ThumbFilePath(item)), Body("thumb"));
    EXPECT_EQ(ContentDownloader::GetLocalVersion(item), -1);  // new media, no version
}

// The app is killed at random points of a real transfer into the store (a first download
// or an update) and started again; every time the item must be installed at a version whose
// files are all there, or read as not installed, and nothing left over may count.
TEST_F(StoreDownload, AnAppKilledAtAnyPointOfATransferRestartsInATrueState) {
    // Six consecutive trials cover each kill point once as an update and once as a first download.
    // Forty trials hit points 0 and 1 fourteen times each and point 2 twelve times.
    constexpr int kTrials = 40;
    const Content item = Remote("killed", "/file/media", "/file/thumb", 9);
    const fs::path dir = ContentDownloader::ContentPath(item), part = ContentDownloader::TempFilePath(item);
    const std::string dataDir = (tmp / "data").string();
    // The fixed seed gives the same byte counts and delays on each run, though the moment at which
    // a kill lands still depends on the machine.
    std::mt19937 random(20261224);
    std::map<std::string, int> outcomes;
    // A slow machine leaves the loop early, and the count of trials after it turns that into a
    // failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    for (int trial = 0; trial < kTrials && std::chrono::steady_clock::now() < deadline; ++trial) {
        const bool update = trial % 2 == 0;
        // Trials 0 and 1 give 0, trials 2 and 3 give 1, trials 4 and 5 give 2, and then it starts
        // over.
        const int where = (trial / 2) % 3;  // 0: media arriving, 1: thumbnail arriving, 2: the moves and the version, or done
        SCOPED_TRACE(testing::Message() << "trial " << trial << (update ? ", update" : ", first download")
                                        << ", kill point " << where);
        fs::remove_all(dir);
        if (update) Install(item, "old data", "old thumb", "5");
        // Makes the gate and hit names of this trial unique, so released bytes and counts of
        // earlier trials do not matter. The first letter stays 'm' or 't' and decides the body.
        const std::string n = std::to_string(trial);
        const std::string media = where == 0 ? server.Url("/gated/m" + n) : server.Url("/file/media");
        const std::string thumb = where == 1 ? server.Url("/gated/t" + n) : server.Url("/file/thumb");
        const std::string newMedia = where == 0 ? std::string(kGatedSize, 'm') : Body("media");
        const std::string newThumb = where == 1 ? std::string(kGatedSize, 't') : Body("thumb");

        // The list has to end in a null pointer, and the strings it points into have to stay alive
        // until the spawn has returned.
        char* argv[] = {const_cast<char*>(LV_STORE_CHILD), const_cast<char*>(dataDir.c_str()),
                        const_cast<char*>(media.c_str()), const_cast<char*>(thumb.c_str()), nullptr};
        pid_t pid = 0;
        // posix_spawn returns an error number itself and 0 on success, so the result is compared
        // directly.
        ASSERT_EQ(::posix_spawn(&pid, LV_STORE_CHILD, nullptr, nullptr, argv, environ), 0);
        bool reached = true;
        if (where == 2) {
            // The name "thumb" is shared with earlier trials, so the wait is for the count to rise
            // and not for it to be above zero.
            const int before = Hits("thumb");
            reached = WaitFor([&] { return Hits("thumb") > before; }, 30);
            // The rest (thumbnail, syncs, moves, version) takes a few tens of ms here, so some
            // kills land after the version and the installed outcome is checked too.
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
        } else {
            // At most 5999 of 6000 bytes, so the held file is certainly incomplete when the kill
            // comes.
            const size_t bytes = std::uniform_int_distribution<size_t>(1, kGatedSize - 1)(random);
            GateOf((where == 0 ? "m" : "t") + n).Release(bytes);
            reached = WaitFor([&] {
                std::error_code ec;
                // At point 1 the part file holds the media first, and its 513 bytes could already
                // satisfy a small count such as 300. The request for the thumbnail therefore has
                // to have arrived too. The size is compared before `ec` is read because the call
                // sets it.
                return fs::file_size(part, ec) >= bytes && !ec && (where == 0 || Hits("t" + n) > 0);
            }, 30);
        }
        ::kill(pid, SIGKILL);
        // Waiting collects the child and makes sure it is gone before the store is restarted on
        // the same folder.
        int status = 0;
        ::waitpid(pid, &status, 0);
        GateOf((where == 0 ? "m" : "t") + n).Release(kGatedSize);  // frees the server's worker
        // Checked only after the kill and the release, so a failure here leaves neither a running
        // child nor a waiting server thread.
        ASSERT_TRUE(reached) << "the transfer never got to the kill point";

        RestartStore();
        const int64_t version = ContentDownloader::GetLocalVersion(item);
        // 9 means the new files are complete, 5 that the old ones are untouched, and anything else
        // has to be -1. Which one is right depends on when the kill landed, so each is checked for
        // consistency and not against a forecast.
        if (version == 9) {
            ++outcomes["installed"];
            EXPECT_EQ(Read(dir / "data.txt"), newMedia);
            EXPECT_EQ(Read(dir / "thumb.txt"), newThumb);
        } else if (version == 5) {
            ++outcomes["as before"];
            // Version 5 is put there only in update trials, so it cannot appear after a first
            // download.
            EXPECT_TRUE(update);
            EXPECT_EQ(Read(dir / "data.txt"), "old data");
            EXPECT_EQ(Read(dir / "thumb.txt"), "old thumb");
        } else {
            ++outcomes["not installed"];
            EXPECT_EQ(version, -1);
            // An item without a version must not take up counted space either, whatever files the
            // kill left.
            EXPECT_EQ(ContentDownloader::GetLocalSize(item), 0);
        }
        EXPECT_FALSE(fs::exists(part));
        // This is the only item in the store, so any difference would be something left over that
        // still counts.
        EXPECT_EQ(ContentDownloader::GetTotalLocalSize(), ContentDownloader::GetLocalSize(item));
        if (version >= 0) EXPECT_EQ(ContentDownloader::GetLocalSize(item), static_cast<int64_t>(fs::file_size(dir / "data.txt") + fs::file_size(dir / "thumb.txt")));
        // EXPECT does not stop the test, so the loop ends here, before the next trial wipes the
        // folder of the failing one.
        if (HasFailure()) break;
    }
    int trials = 0;
    for (const auto& [outcome, count] : outcomes) trials += count;
    // Each finished trial adds to exactly one outcome, so the sum is the number of trials that
    // ran.
    EXPECT_EQ(trials, kTrials) << "the loop ran out of time";
    // Shows how the kills were spread over the outcomes, which no check demands because it varies
    // with the machine's speed.
    for (const auto& [outcome, count] : outcomes) std::printf("%s: %d\n", outcome.c_str(), count);

    // Started again, the item downloads as usual.
    Start(item, "A");
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(events, (std::vector<std::string>{"A done"}));
    EXPECT_EQ(ContentDownloader::GetLocalVersion(item), 9);
}

TEST_F(StoreDownload, ADownloadCustomAbandonedWithItsHostFreesTheItem) {
    Content item = Remote("sync2", "/file/media", "/file/thumb", 4);
    // A host on its own object, so that it can be destroyed while the fixture's host lives on.
    auto* runner = Object::Create("Sync")->AddComponent<Host>();
    std::vector<DownloadFailure> failures;
    runner->StartRoutine(store->DownloadCustom(item, server.Url("/gated/media"), server.Url("/file/thumb"), 3, {},
                                               [&](DownloadFailure f) { failures.push_back(f); }));
    GateOf("media").Release(800);
    // The transfer has to be writing its part file before its host is taken away.
    ASSERT_TRUE(RunUntilPartHas(item, 800));
    Object::Destroy(runner->GetObject());
    // Gives the engine time to carry out the destruction and drop the routine before the gate
    // opens.
    Engine::RunFrames(2);
    GateOf("media").Release(kGatedSize);

    // Would be refused as busy if the abandoned routine still held the item.
    Start(item, "A");
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(events, (std::vector<std::string>{"A done"}));
    // Being abandoned is not a failure, so the callback of the first download stays silent.
    EXPECT_TRUE(failures.empty());
    // The 513-byte body of the second transfer, with no bytes of the 6000 that the first one was
    // receiving.
    EXPECT_EQ(Read(ContentDownloader::DataFilePath(item)), Body("media"));
    // The version of the second transfer, not the 3 given to the abandoned one.
    EXPECT_EQ(ContentDownloader::GetLocalVersion(item), 4);
}
