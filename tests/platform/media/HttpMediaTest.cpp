/*
 * Plays media fetched over HTTP from the loopback address and checks three situations: a server
 * that answers in full, one that accepts connections but stays silent, and one that drops the
 * transfer half way. FileServer answers from memory on its own thread while the test thread drives
 * the player frame by frame. Where it is used, the server is declared before the player that reads
 * from it, so it is destroyed after that player.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "platform/media/MediaFiles.h"
#include "platform/media/MediaTestSupport.h"

using namespace lv;
using namespace lv::test;

namespace {

class HttpMediaTest : public MediaTest {};

// Serves one file on 127.0.0.1 at a port the system chooses.
// With `cutAt` set, every answer announces the whole file but the connection drops after
// that many bytes (a server that goes away mid-transfer).
class FileServer {
public:
    // A `cutAt` of 0 means no cut, so a connection that drops before the first byte cannot be
    // asked for.
    explicit FileServer(const std::string& path, size_t cutAt = 0) {
        std::ifstream in(path, std::ios::binary);
        _data.assign(std::istreambuf_iterator<char>(in), {});
        _server.Get("/media.mp4", [this, cutAt](const httplib::Request&, httplib::Response& res) {
            if (!cutAt) {
                res.set_content(_data, "video/mp4");
                return;
            }
            // The provider is called until the announced length is sent or it returns false. With
            // 1000 bytes and a cut at 500, the call at offset 0 sends 500 and the call at offset
            // 500 returns false, leaving the client 500 bytes short.
            res.set_content_provider(_data.size(), "video/mp4", [this, cutAt](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset >= cutAt) return false;  // drop the connection
                sink.write(_data.data() + offset, std::min(cutAt, _data.size()) - offset);
                return true;
            });
        });
        // Binding finishes here, before the thread starts, so Url() has the real port as soon as
        // the constructor returns.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
    }
    ~FileServer() {
        // stop() makes listen_after_bind return. The join must follow, because destroying a
        // joinable std::thread ends the process, and the thread still uses _server.
        _server.stop();
        _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/media.mp4"; }

private:
    std::string _data;
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
};

TEST_F(HttpMediaTest, PlaysAnAddressLikeAFile) {
    LV_MEDIA_FILE(path, MediaKind::VideoWithSound);
    FileServer server(path);
    auto local = MediaPlayer::Create();
    ASSERT_TRUE(OpenPaused(*local, path));
    auto p = MediaPlayer::Create();
    ASSERT_TRUE(OpenPaused(*p, server.Url())) << p->LastError();
    EXPECT_DOUBLE_EQ(p->DurationMs(), local->DurationMs());
    EXPECT_TRUE(p->HasVideo());
    EXPECT_TRUE(p->HasAudio());
    // Everything arrives: fully buffered, and the first picture shows.
    EXPECT_TRUE(RunUntilReal([&] { return p->BufferingProgress() == 1.f && !p->Texture()->Empty(); }));
    p->Play();
    RunSeconds(1.0);
    EXPECT_NEAR(p->CurrentTimeMs(), 1000.0, 1.0);
    p->Seek(2000);
    Engine::Frame();
    EXPECT_NEAR(p->CurrentTimeMs(), 2000.0, kStep * 1000.0);
}

TEST_F(HttpMediaTest, AServerThatNeverAnswersDoesNotHoldUpClosing) {
    // Connections complete in the listen queue, but nobody ever reads or answers.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address leaves the port at 0, so the system picks a free one; getsockname reads
    // it back for the URL.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/media.mp4";

    auto p = MediaPlayer::Create();
    EventLog log;
    log.Attach(*p);
    ASSERT_TRUE(p->OpenMedia(MediaPathType::AbsolutePathOrUrl, url, true));
    // At least 100 ms of real time passes here, enough for the open to get under way before it is
    // closed.
    for (int i = 0; i < 20; ++i) {
        Engine::Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(p->IsOpened());
    EXPECT_EQ(p->BufferingProgress(), 0.f);
    // Closing and destroying come before the socket is closed. In the other order the dropped
    // connection could end the pending read and hide a wait.
    p->CloseMedia();  // must not wait for the network time-out
    p.reset();
    ::close(fd);
    Engine::RunFrames(5);
    EXPECT_EQ(log.Count(MediaEvent::ReadyToPlay), 0);
}

}  // namespace

namespace {

TEST_F(HttpMediaTest, AServerThatGoesAwayMidTransferEndsThePlaybackCleanly) {
    LV_MEDIA_FILE(path, MediaKind::VideoWithSound);
    // Half the file is missing, which may or may not leave enough to open it, so both outcomes are
    // accepted below.
    FileServer server(path, std::filesystem::file_size(path) / 2);
    auto p = MediaPlayer::Create();
    EventLog log;
    log.Attach(*p);
    ASSERT_TRUE(p->OpenMedia(MediaPathType::AbsolutePathOrUrl, server.Url(), true));
    // Waiting for either outcome keeps a failed open from using up the whole wait.
    ASSERT_TRUE(RunUntilReal([&] { return p->IsOpened() || log.Count(MediaEvent::Error) > 0; }));
    if (p->IsOpened()) {
        // What arrived plays; the rest is missing, and the end still comes.
        RunSeconds(p->DurationMs() / 1000.0 + 0.5);
        EXPECT_EQ(log.Count(MediaEvent::FinishedPlaying), 1);
    } else {
        EXPECT_FALSE(p->LastError().empty());
    }
    p->CloseMedia();
    EXPECT_FALSE(p->IsOpened());
}

}  // namespace
