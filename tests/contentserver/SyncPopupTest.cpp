/*
 * Drives the sync pop-up from opening to closing, first against a real content server run by the
 * test, then against a loopback HTTP server that fails in chosen ways. A shared fixture loads the
 * catalogue, puts items in the on-device store by hand and gives the pop-up the texts and buttons
 * it fills. Server, ports and store have to be ready before Open, because the search begins there.
 * After that the tests pump engine frames until the status text reads as expected, then look at
 * the buttons, the files on disk and what the server counted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "content-server/ContentServer.h"
#include "content-server/DiscoveryResponder.h"
#include "contentserver/ClientFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Template.h"
#include "platform/http/LoopbackServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "data/LocalMetadata.h"
#include "store/ContentDownloader.h"

using namespace lv;
using namespace lv::test;
namespace fs = std::filesystem;

namespace {

// A video, a music track and a guide.
constexpr const char* kCatalogue = R"({
  "VideoDict": {"lake": {"Title": "Lake", "Version": 10}},
  "AudioDict": {"waves": {"Title": "Waves", "Version": 30}},
  "GuideDict": {"calm": {"Title": "Calm", "Version": 40}}
})";

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string FileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Parent folders are made first because ofstream does not create them. An existing file is
// replaced, and the temporary stream closes at the end of the statement, so the text can be read
// back at once.
void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Frames until `done`, bounded in real time (the engine's busy gate keeps the simulated
// clock behind the sockets and the HTTP answers).
bool Pump(const std::function<bool()>& done, double wallSeconds = 20) { return Engine::RunUntil(done, wallSeconds); }

class SyncPopupTest : public ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        WriteCatalogue(kCatalogue);
        // The field is read when the pop-up asks, so a test can change freeSpace after SetUp as
        // long as it does so before Open.
        CSSyncPopup::FreeSpaceQuery = [this] { return freeSpace; };
        // The callback's argument is left unused. The shared pointer is kept instead, so the
        // references Item hands out stay valid for the whole test.
        Database::GetExperiences([this](const FbDatabase::Experiences&) { catalogue = Database::LoadedExperiences(); });
        ASSERT_TRUE(Pump([this] { return catalogue != nullptr; }));
    }

    // A kind other than "video" and "audio" is looked up among the guides. An id that is not there
    // makes at throw, which fails the test.
    const FbDatabase::Content& Item(const char* kind, const char* id) const {
        if (std::string(kind) == "video") return catalogue->VideoDict->at(id);
        if (std::string(kind) == "audio") return catalogue->AudioDict->at(id);
        return catalogue->GuideDict->at(id);
    }

    // An item in the on-device store, put there by hand.
    void Stored(const char* kind, const char* id, int64_t version, const std::string& data) {
        const fs::path dir = ContentDownloader::ContentPath(Item(kind, id));
        WriteFile(dir / "data.txt", data);
        // These five bytes are the "+ 5" in the sizes the tests work out for stored items.
        WriteFile(dir / "thumb.txt", "thumb");
        WriteFile(dir / "version", std::to_string(version));
    }

    // The pop-up with the elements its template gives it.
    CSSyncPopup* Open() {
        BuildScope scope;
        Object* root = Object::Create("SyncPopUp");
        popUp = root->AddComponent<CSSyncPopup>();
        auto text = [&](const char* name, Handle<Text>& slot) { slot = Handle<Text>(Object::Create(name, root)->AddComponent<Text>()); };
        text("Videos", popUp->videosText);
        text("Audios", popUp->audiosText);
        text("Guides", popUp->guidesText);
        text("FreeSpace", popUp->freeSpaceText);
        text("NetSize", popUp->netSizeText);
        text("Status", popUp->statusText);
        popUp->syncButton = Handle<Button>(Object::Create("Sync", root)->AddComponent<Button>());
        popUp->closeButton = Handle<Button>(Object::Create("Close", root)->AddComponent<Button>());
        // Called once all the slots are filled, since the texts are checked right after Open. The
        // callback stands in for whoever opened the pop-up: it counts the closing and destroys the
        // whole tree. popUp must not be used after that until Open has set it again.
        popUp->SetUpPopUp([this, root] {
            ++closed;
            Object::Destroy(root);
        });
        return popUp;
    }

    std::string Status() const { return popUp->statusText.Get()->GetText(); }
    std::string TextOf(const Handle<Text>& t) const { return t.Get()->GetText(); }
    bool SyncEnabled() const { return popUp->syncButton.Get()->interactable; }
    bool CloseEnabled() const { return popUp->closeButton.Get()->interactable; }
    bool WaitStatus(const std::string& text, double seconds = 20) {
        return Pump([&] { return Status() == text; }, seconds);
    }
    bool WaitStatusStarting(const std::string& head, double seconds = 20) {
        // rfind with position 0 matches only at the start of the text, so this is a prefix test.
        // It serves messages whose tail varies, such as the reason for a failure.
        return Pump([&] { return Status().rfind(head, 0) == 0; }, seconds);
    }
    void Click(const Handle<Button>& b) {
        // A failed assertion here leaves only Click, not the test that called it. The handler is
        // invoked directly, so without this check a disabled button would still act.
        ASSERT_TRUE(b.Get()->interactable);
        b.Get()->onClick.Invoke();
    }

    std::shared_ptr<const FbDatabase::Experiences> catalogue;
    CSSyncPopup* popUp = nullptr;
    // 2 to the power of 30 bytes, which the pop-up shows as "Free space: 1 GB".
    int64_t freeSpace = int64_t{1} << 30;
    int closed = 0;
};

// ---- against the real content server ----

class RealServerSyncTest : public SyncPopupTest {
protected:
    void StartServer() {
        cs::ServerOptions o;
        o.root = tmp / "server";
        o.brands = {"demo"};
        o.bind = "127.0.0.1";
        o.dataPort = 0;
        o.discoveryBind = "127.255.255.255";
        o.discoveryPort = 0;
        server = std::make_unique<cs::ContentServer>(o);
        std::string why;
        ASSERT_TRUE(server->Start(&why)) << why;
        // Has to follow Start, because the ports are known only once the sockets are bound.
        UseServerPorts(server->DiscoveryPort(), server->DataPort());
    }
    // An item the server holds.
    void Served(const char* kind, const char* id, int64_t version, const std::string& data) {
        const fs::path dir = tmp / "server" / "content" / kind / id;
        WriteFile(dir / "data.txt", data);
        // Differs from the "thumb" that Stored writes, so a test can tell a downloaded thumbnail
        // from one that was already there.
        WriteFile(dir / "thumb.txt", "T:" + std::string(id));
        WriteFile(dir / "version", std::to_string(version));
    }
    std::unique_ptr<cs::ContentServer> server;
};

// One sync meets each case at once: an item missing on the device, one current, one out of date,
// one only on the device and one only on the server. The guide count of 1 shows that "stranger"
// was left out of the package.
TEST_F(RealServerSyncTest, MirrorsThePackageAndSaysDone) {
    Served("video", "lake", 11, std::string(5000, 'v'));  // missing on the device
    Served("audio", "waves", 30, "same waves");           // current on the device
    Served("guide", "calm", 41, std::string(3000, 'g'));   // out of date on the device
    Served("guide", "stranger", 1, "not in the catalogue");
    StartServer();
    Stored("audio", "waves", 30, "same waves");
    Stored("guide", "calm", 40, "old calm");
    const fs::path tutorial = ContentDownloader::ContentPath(LocalMetadata::Tutorial());
    WriteFile(tutorial / "data.txt", "tutorial");  // stored, not in the package: deleted by the sync
    WriteFile(tutorial / "thumb.txt", "t");
    WriteFile(tutorial / "version", "1");

    Open();
    EXPECT_TRUE(CSSyncPopup::IsOpen());
    EXPECT_EQ(Status(), "Searching for a content server...");
    EXPECT_EQ(TextOf(popUp->videosText), "... videos");
    EXPECT_EQ(TextOf(popUp->audiosText), "... audio tracks");
    EXPECT_EQ(TextOf(popUp->guidesText), "... guided meditations");
    EXPECT_EQ(TextOf(popUp->netSizeText), "Net sync size: ...");
    EXPECT_EQ(TextOf(popUp->freeSpaceText), "Free space: 1 GB");
    EXPECT_FALSE(SyncEnabled());

    ASSERT_TRUE(WaitStatus("Ready to sync.")) << Status();
    EXPECT_EQ(TextOf(popUp->videosText), "1 videos");
    EXPECT_EQ(TextOf(popUp->audiosText), "1 audio tracks");
    EXPECT_EQ(TextOf(popUp->guidesText), "1 guided meditations");
    // lake comes (5000 + 7), calm is replaced (3000 + 7 for 8 + 5), the tutorial goes (8 + 1).
    const int64_t net = 5007 + 3007 + (10 + 5) - (10 + 5) - (8 + 5) - (8 + 1);
    EXPECT_EQ(TextOf(popUp->netSizeText), "Net sync size: " + Common::HumanReadableSize(net));
    EXPECT_TRUE(SyncEnabled());

    bool synced = false;
    // Added before the click, so the event cannot fire unheard.
    CSSyncPopup::OnSynced.Add(HandlerKey::Of(this), [&] { synced = true; });
    Click(popUp->syncButton);
    // Both buttons are off while items are transferred. Afterwards only close comes back, so a
    // second sync needs the pop-up to be opened again.
    EXPECT_FALSE(CloseEnabled());
    EXPECT_FALSE(SyncEnabled());
    ASSERT_TRUE(WaitStatus("Done!")) << Status();
    EXPECT_TRUE(CloseEnabled());
    EXPECT_FALSE(SyncEnabled());
    EXPECT_TRUE(synced);

    EXPECT_EQ(ContentDownloader::GetLocalVersion(Item("video", "lake")), 11);
    EXPECT_EQ(FileText(ContentDownloader::DataFilePath(Item("video", "lake"))), std::string(5000, 'v'));
    EXPECT_EQ(FileText(ContentDownloader::ThumbFilePath(Item("video", "lake"))), "T:lake");
    EXPECT_EQ(ContentDownloader::GetLocalVersion(Item("guide", "calm")), 41);
    EXPECT_EQ(ContentDownloader::GetLocalVersion(Item("audio", "waves")), 30);
    EXPECT_FALSE(fs::exists(tutorial));
    // Two items came over; the current one was not fetched again.
    const auto clients = server->Clients();
    ASSERT_EQ(clients.count("127.0.0.1"), 1u);
    // Data and thumbnail for each of lake and calm: 2 times 2.
    EXPECT_EQ(clients.at("127.0.0.1").files, 4u);

    Click(popUp->closeButton);
    EXPECT_EQ(closed, 1);
    // The close callback has run by now, but the pop-up counts as closed only after a frame, once
    // the destroyed tree is gone.
    Engine::Frame();
    EXPECT_FALSE(CSSyncPopup::IsOpen());
}

TEST_F(RealServerSyncTest, AnAllCurrentPackageDeletesOnlyForeignItemsAndIsDoneAtOnce) {
    Served("video", "lake", 10, "lake");
    StartServer();
    Stored("video", "lake", 10, "lake");
    Stored("guide", "calm", 40, "calm voice");
    Open();
    ASSERT_TRUE(WaitStatus("Ready to sync.")) << Status();
    // lake is current and adds nothing. The guide's 10 bytes of "calm voice" and 5 of thumbnail
    // go, which makes the net size -15.
    EXPECT_EQ(TextOf(popUp->netSizeText), "Net sync size: " + Common::HumanReadableSize(-(10 + 5)));
    Click(popUp->syncButton);
    // No transfer to wait for: done within the frame of the click's routine.
    EXPECT_EQ(Status(), "Done!");
    EXPECT_EQ(ContentDownloader::GetLocalVersion(Item("video", "lake")), 10);
    // -1 is the version reported for an item that is not in the store.
    EXPECT_EQ(ContentDownloader::GetLocalVersion(Item("guide", "calm")), -1);
    // The client is known to the server because it asked for the package, yet it fetched no file.
    EXPECT_EQ(server->Clients().at("127.0.0.1").files, 0u);
}

TEST_F(RealServerSyncTest, NetSizeEqualToTheFreeSpaceIsNotEnough) {
    Served("video", "lake", 10, std::string(1000, 'x'));
    StartServer();
    freeSpace = 1000 + 5;  // exactly the package's size
    Open();
    ASSERT_TRUE(WaitStatus("Not enough space to sync.")) << Status();
    EXPECT_FALSE(SyncEnabled());
    // The counts are filled in even though the sync is refused, and the pop-up can still be
    // closed.
    EXPECT_EQ(TextOf(popUp->videosText), "1 videos");
    EXPECT_TRUE(CloseEnabled());
}

TEST_F(RealServerSyncTest, WithoutAServerTheStatusSaysSoAfterTheWait) {
    UseServerPorts(peer.port, 9);  // nobody answers there
    Open();
    // The search has to be still running at this point. WaitStatus then gives it up to 20 seconds
    // of real time to end.
    NetRunFor(4.5);
    EXPECT_EQ(Status(), "Searching for a content server...");
    ASSERT_TRUE(WaitStatus("Unable to find content server.")) << Status();
    EXPECT_FALSE(SyncEnabled());
    EXPECT_TRUE(CloseEnabled());
}

// Indexes count from zero, so 1 of 4 is shown as item 2. The fraction becomes a percentage with at
// most two decimals and no trailing zeros: 0.425 gives 42.5%, a third gives 33.33%, and 0.99999 is
// 99.999 and rounds to 100%.
TEST(SyncPopupStatus, ProgressLineHasSpeedCommaTwoSpacesAndPercent) {
    const std::tuple<float, const char*> cases[] = {
        {0.425f, "1.5 MB/s,  42.5%"}, {0.f, "1.5 MB/s,  0%"}, {1.f, "1.5 MB/s,  100%"},
        {0.125f, "1.5 MB/s,  12.5%"}, {1.f / 3, "1.5 MB/s,  33.33%"}, {0.99999f, "1.5 MB/s,  100%"},
    };
    for (const auto& [percent, line] : cases)
        EXPECT_EQ(CSSyncPopup::ProgressStatus(1, 4, "1.5 MB/s", percent), std::string("Downloading item 2 of 4\n") + line)
            << percent;
    EXPECT_EQ(CSSyncPopup::ItemStatus(0, 3), "Downloading item 1 of 3");
}

// ---- faults: a server of the test's own ----

// Lets a body out only until the test says how it ends.
class Valve {
public:
    // The word is remembered, so it also counts when it is given before Wait is called. Setting it
    // under the lock keeps a thread that is about to sleep from missing it.
    void Open(bool open) {
        std::lock_guard lock(_m);
        _state = open ? 1 : 2;
        _cv.notify_all();
    }
    // Waits (bounded) for the test's word: true to go on, false to break off.
    bool Wait() {
        std::unique_lock lock(_m);
        // The condition covers both an early word and a wake-up without cause. When ten seconds
        // pass without a word the state is still 0, so Wait returns false and the body is broken
        // off.
        _cv.wait_for(lock, std::chrono::seconds(10), [&] { return _state != 0; });
        return _state == 1;
    }

private:
    std::mutex _m;
    std::condition_variable _cv;
    // 0 while undecided, 1 to go on, 2 to break off.
    int _state = 0;
};

// NotFound and ServerError answer with an error status. ShortBody and Vanish promise a full body
// and end it early, Vanish at the moment the test picks. Stall keeps the connection open and sends
// nothing more.
enum class Fault { None, NotFound, ServerError, ShortBody, Vanish, Stall };

// Offers a fixed package of three items and applies the fault to one exact path, so the other
// files arrive normally. The handlers run on the server's threads and use this fixture and its
// valve, so the server must be stopped before either goes away.
class FaultSyncTest : public SyncPopupTest {
protected:
    void StartServer(Fault fault, const std::string& faultyPath) {
        // A test may start one server after another. The old one has to stop before its valve is
        // replaced, because a held body still points to it.
        Shutdown();
        http = std::make_unique<LoopbackServer>();
        // A valve keeps its word for good, so each server gets a new one.
        valve = std::make_unique<Valve>();
        inTransfer = false;
        http->server.Get("/package", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"Contents":[
                {"Key":{"Id":"lake","ContentType":0},"Value":{"Version":11,"Size":4007}},
                {"Key":{"Id":"waves","ContentType":1},"Value":{"Version":31,"Size":4007}},
                {"Key":{"Id":"calm","ContentType":2},"Value":{"Version":41,"Size":4007}}]})",
                            "application/json");
        });
        http->server.Get(R"(/content/(\w+)/(\w+)/(\w+))", [this, fault, faultyPath, valve = valve.get()](const httplib::Request& req, httplib::Response& res) {
            // Data is 4000 times the first letter of the id, so lake's is all "l", while a
            // thumbnail names its item.
            const std::string body = req.matches[3] == "thumb" ? "thumb:" + req.matches[2].str() : std::string(4000, req.matches[2].str()[0]);
            if (req.path != faultyPath || fault == Fault::None) return res.set_content(body, "application/octet-stream");
            switch (fault) {
                case Fault::NotFound: res.status = 404; return res.set_content("no", "text/plain");
                case Fault::ServerError: res.status = 500; return res.set_content("oops", "text/plain");
                case Fault::ShortBody:
                    res.set_content_provider(body.size(), "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
                        // The length announced is 4000 bytes. The first call writes 4 of them, and
                        // the next, at offset 4, returns false, which cuts the connection in the
                        // middle of the body.
                        if (offset > 0) return false;
                        return sink.write("half", 4);
                    });
                    return;
                default:  // Vanish, Stall: some bytes, then whatever the test decides
                    res.set_content_provider(body.size(), "application/octet-stream", [this, valve](size_t offset, size_t, httplib::DataSink& sink) {
                        // The first bytes go out at once, so the client is truly in a transfer
                        // when the second call stops at the valve.
                        if (offset == 0) return sink.write("some", 4);
                        inTransfer = true;
                        if (!valve->Wait()) return false;
                        // 4 and 3996 make up the announced 4000.
                        return sink.write(std::string(3996, 'x').data(), 3996);
                    });
                    return;
            }
        });
        ASSERT_TRUE(http->Start());
        responder = std::make_unique<cs::DiscoveryResponder>(std::set<std::string>{"demo"}, [](const std::string&) {});
        std::string why;
        ASSERT_TRUE(responder->Start("127.255.255.255", 0, &why)) << why;
        UseServerPorts(responder->Port(), static_cast<uint16_t>(http->port));
    }
    // Lets a held body go (broken off) so the server's thread can end, then stops it.
    void Shutdown() {
        // The valve comes first: stopping the server while a body is held would have to wait for
        // it. The null checks let this run before the first start and again after an earlier
        // shutdown.
        if (valve) valve->Open(false);
        if (http) http->Stop();
        http.reset();
        responder.reset();
    }
    void TearDown() override {
        Shutdown();
        SyncPopupTest::TearDown();
    }

    std::unique_ptr<LoopbackServer> http;
    std::unique_ptr<cs::DiscoveryResponder> responder;
    std::unique_ptr<Valve> valve;
    // Set on a server thread and read by the test while it pumps frames, hence atomic.
    std::atomic<bool> inTransfer{false};
};

TEST_F(FaultSyncTest, AFailedItemStopsTheSyncLeavesItAsItWasAndKeepsWhatCameBefore) {
    const std::tuple<Fault, const char*> cases[] = {
        {Fault::NotFound, "refused it"},       {Fault::ServerError, "refused it"},
        {Fault::ShortBody, "content server"},  {Fault::Vanish, "content server"},
        {Fault::Stall, "stopped answering"},
    };
    for (const auto& [fault, reason] : cases) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Items go over music, guide, video: the guide is the one that fails, and it was
        // stored at an older version before.
        Stored("guide", "calm", 40, "old calm voice");
        // The round before installed waves at version 31. Removing both items gives each fault the
        // same starting store.
        fs::remove_all(ContentDownloader::ContentPath(Item("audio", "waves")));
        fs::remove_all(ContentDownloader::ContentPath(Item("video", "lake")));
        StartServer(fault, "/content/guide/calm/data");
        // Only Stall is meant to run into the timeout. With 30 seconds for the others, their
        // failures have to come from the answer or the broken connection.
        CSSyncPopup::StallTimeout = fault == Fault::Stall ? 0.5 : 30;

        Open();
        ASSERT_TRUE(WaitStatus("Ready to sync.")) << Status();
        Click(popUp->syncButton);
        if (fault == Fault::Vanish || fault == Fault::Stall) {
            ASSERT_TRUE(Pump([&] { return inTransfer.load(); }));
            // Vanish cuts the body once some of it has arrived. For Stall the valve stays shut, so
            // the pop-up has to give up by itself, well before the valve's own ten seconds.
            if (fault == Fault::Vanish) valve->Open(false);
        }
        ASSERT_TRUE(WaitStatusStarting("Sync stopped: item 2 of 3 (Calm)")) << Status();
        EXPECT_NE(Status().find(reason), std::string::npos) << Status();
        EXPECT_TRUE(CloseEnabled());
        EXPECT_FALSE(SyncEnabled());
        // The one before stays installed; the failed one is as it was; the rest is untouched.
        EXPECT_EQ(ContentDownloader::GetLocalVersion(Item("audio", "waves")), 31);
        EXPECT_EQ(ContentDownloader::GetLocalVersion(Item("guide", "calm")), 40);
        EXPECT_EQ(FileText(ContentDownloader::DataFilePath(Item("guide", "calm"))), "old calm voice");
        // The part that did arrive must not be left behind as a temporary file.
        EXPECT_FALSE(fs::exists(ContentDownloader::TempFilePath(Item("guide", "calm"))));
        // lake would have been third and is still missing, so nothing is tried after a failure.
        EXPECT_EQ(ContentDownloader::GetLocalVersion(Item("video", "lake")), -1);

        Click(popUp->closeButton);
        Engine::Frame();
    }
}

TEST_F(FaultSyncTest, PackagesThatCannotBeReadEndWithTheErrorAndAUsableClose) {
    const std::pair<const char*, const char*> cases[] = {
        {"not json at all", "not JSON"},
        {"[1, 2]", "not a valid package"},
        {R"({"Contents":[{"Key":{"Id":"lake","ContentType":0},"Value":{}},{"Key":{"Id":"lake","ContentType":0},"Value":{}}]})",
         "not a valid package"},
        {"", "sent nothing"},
    };
    LoopbackServer server;
    // Written by the test and read by the handler on a server thread, both under m.
    std::string answer;
    std::mutex m;
    server.server.Get("/package", [&](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(m);
        res.set_content(answer, "application/json");
    });
    ASSERT_TRUE(server.Start());
    cs::DiscoveryResponder discovery({"demo"}, [](const std::string&) {});
    std::string why;
    ASSERT_TRUE(discovery.Start("127.255.255.255", 0, &why)) << why;
    UseServerPorts(discovery.Port(), static_cast<uint16_t>(server.port));
    Stored("video", "lake", 10, "lake");
    for (const auto& [text, reason] : cases) {
        {
            // The lock is released before Open. If it were held while frames are pumped, the
            // handler could not answer.
            std::lock_guard lock(m);
            answer = text;
        }
        Open();
        ASSERT_TRUE(WaitStatusStarting("Error obtaining package.")) << text << ": " << Status();
        EXPECT_NE(Status().find(reason), std::string::npos) << Status();
        EXPECT_FALSE(SyncEnabled());
        EXPECT_TRUE(CloseEnabled());
        Click(popUp->closeButton);
        Engine::Frame();
    }
    // Nothing was deleted.
    EXPECT_EQ(ContentDownloader::GetLocalVersion(Item("video", "lake")), 10);
}

}  // namespace
