/*
 * Drives the image cache through its public calls against real files and a loopback HTTP server,
 * with simulated frames moving the loads along. A request normally just joins a queue, so a test
 * asks for a picture, runs frames until the callback has answered, and then checks the texture,
 * the server's hit count and the files left in the temp, cache and static folders. The fixture
 * points those folders into a fresh temporary directory and shares one small PNG, which serves as
 * local file, server answer and expected cache content. Files that the cache should meet at
 * start-up must be written before StartCache, and a server address can be asked for only after
 * StartServer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempDir.h"
#include "platform/http/LoopbackServer.h"
#include "platform/ui/RatioFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Ui.h"
#include "store/RatioImage.h"
#include "store/ContentThumbnail.h"
#include "store/ImageDownloader.h"

namespace lv::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, so a cached file can be compared with what the server sent. A
// file that cannot be opened reads as an empty string.
std::string FileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The encoder writes to a path, so the bytes take a detour through a file. The scratch folder must
// already exist; SetUp creates it before calling this.
std::string PngBytes(const fs::path& scratch, int w, int h) {
    const fs::path p = scratch / "made.png";
    EXPECT_TRUE(Texture::Solid(w, h, 0xff0000ffu)->SavePng(p.string()));
    return FileText(p);
}

// Counts regular files directly in the folder, not in subfolders. With the error code, a folder
// that does not exist gives an empty range and so 0 instead of an exception.
size_t FileCount(const fs::path& dir) {
    std::error_code ec;
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir, ec)) n += e.is_regular_file() ? 1 : 0;
    return n;
}

// Records each answer of the cache and the frame it came in.
struct Answers {
    // Both vectors grow together in the callback, so the same index in each belongs to one answer.
    std::vector<TexturePtr> textures;
    std::vector<uint64_t> frames;
    ImageDownloader::Callback Callback() {
        // The lambda points back at this object, which therefore has to stay in place as long as a
        // request may still answer.
        return [this](TexturePtr t) {
            textures.push_back(std::move(t));
            frames.push_back(Time::FrameCount());
        };
    }
    size_t Count() const { return textures.size(); }
};

class ImageCacheTest : public ::testing::Test {
protected:
    // The folders are redirected before any cache exists, so its start-up cleaning touches only
    // the temporary directory. Simulated time moves 1/72 s per frame, which makes waits depend on
    // frame counts and not on the machine's clock.
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        Paths::Reset();
        Paths::SetDataDir(tmp / "data");
        Paths::SetCacheDir(tmp / "cache");
        Paths::SetMediaDir(tmp / "media");
        fs::create_directories(tmp / "scratch");
        png = PngBytes(tmp / "scratch", 40, 20);
    }
    void TearDown() override {
        // A server thread may still be waiting for this flag inside "/slow". Setting it before
        // Stop lets that answer finish.
        releaseSlow = true;
        server.Stop();
        Engine::Reset();
        Paths::Reset();
    }

    // The frame gives the new component its first turn, so start-up work such as the folder
    // cleaning is done when the pointer comes back.
    ImageDownloader* StartCache() {
        auto* cache = Object::Create("App")->AddComponent<ImageDownloader>();
        Engine::Frame();
        return cache;
    }

    // "/img" answers the picture, "/missing" 404, "/garbage" a body that is no image.
    void StartServer() {
        server.server.Get("/img", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(png, "image/png");
        });
        // The start of the picture at once, the rest once the test lets it go.
        server.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            // The library calls the provider again with the offset reached so far until the full
            // length is sent. The first call, at offset 0, sends 8 bytes; the next starts at
            // offset 8, waits for the flag and sends the remaining size minus 8.
            res.set_content_provider(png.size(), "image/png", [this](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset == 0) {
                    sink.write(png.data(), 8);
                    return true;
                }
                test::WaitFor([this] { return releaseSlow.load(); });
                sink.write(png.data() + offset, png.size() - offset);
                return true;
            });
        });
        server.server.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server.server.Get("/garbage", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            // The flag is read on each request, so one address can first fail to decode and later
            // give the picture. The content type claims PNG either way, so only the body tells
            // them apart.
            res.set_content(garbageFixed ? png : std::string("<html>not an image</html>"), "image/png");
        });
        ASSERT_TRUE(server.Start());
    }

    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before its path is returned.
    fs::path LocalPng(const std::string& name) {
        const fs::path p = tmp / "scratch" / name;
        std::ofstream(p, std::ios::binary) << png;
        return p;
    }

    TempDir tmp;
    LoopbackServer server;
    std::string png;
    // Raised in the server's threads and read by the test, hence atomic. It counts requests that
    // reached a route, which is how the tests tell a fetch from a disk or static hit.
    std::atomic<int> hits{0};
    // Goes from false to true once per test; from then on "/slow" answers without a pause.
    std::atomic<bool> releaseSlow{false};
    std::atomic<bool> garbageFixed{false};
};

TEST(ImageCacheNames, StringHashOverUtf16Units) {
    // These values are fixed because the hash names files on disk: a different result would miss
    // pictures already cached. "a" and "a\0b" share 372029373, since nothing after the NUL counts.
    const std::pair<std::string, int32_t> cases[] = {
        {"", 371857150},
        {"a", 372029373},
        {"abc", 1099313834},
        {"ab", 1093630535},
        {"\xC3\xA9", 372029253},               // é, one unit
        {"\xF0\x9F\x98\x80", 1126268081},      // 😀, a surrogate pair
        {std::string("a\0b", 3), 372029373},   // ends at the first NUL unit
        {"https://cdn.example.com/thumbs/Ocean%20Waves.jpg?v=2", 1442239886},
        {"Z\xC3\xBCrich \xE6\x97\xA5\xE6\x9C\xAC", 995225235},
    };
    for (const auto& [text, hash] : cases) EXPECT_EQ(ImageDownloader::StringHash(text), hash) << text;
    // The name is the hash written in decimal, with neither the address's extension nor its query
    // kept.
    EXPECT_EQ(ImageDownloader::FileName("https://cdn.example.com/thumbs/Ocean%20Waves.jpg?v=2"), "1442239886");
    EXPECT_EQ(ImageDownloader::FileName("a"), "372029373");
}

// The leftovers are planted before the cache starts, since starting is what cleans. The
// half-written temp file and the numbered folder "1" go, while "0", the folder in use, keeps its
// content.
TEST_F(ImageCacheTest, FoldersAndStartCleanUp) {
    const fs::path root = tmp / "cache";
    fs::create_directories(root / "imageTemp");
    fs::create_directories(root / "imageCache" / "1");
    fs::create_directories(root / "imageCache" / "0");
    std::ofstream(root / "imageTemp" / "123") << "half";
    std::ofstream(root / "imageCache" / "1" / "5") << "old";
    std::ofstream(root / "imageCache" / "0" / "7") << "kept";
    StartCache();
    EXPECT_EQ(ImageDownloader::TempDir(), root / "imageTemp");
    EXPECT_EQ(ImageDownloader::CacheDir(), root / "imageCache" / "0");
    EXPECT_EQ(ImageDownloader::StaticDir(), tmp / "media" / "Static");
    EXPECT_FALSE(fs::exists(root / "imageTemp" / "123"));
    EXPECT_FALSE(fs::exists(root / "imageCache" / "1"));
    EXPECT_EQ(FileText(root / "imageCache" / "0" / "7"), "kept");
}

// The newcomer gives way: its component is gone after one frame, but the object that carried it
// remains and can still be queried.
TEST_F(ImageCacheTest, SecondCacheObjectIsRemoved) {
    auto* first = StartCache();
    auto* other = Object::Create("Other");
    other->AddComponent<ImageDownloader>();
    Engine::Frame();
    EXPECT_EQ(ImageDownloader::Instance.Get(), first);
    EXPECT_EQ(other->GetComponent<ImageDownloader>(), nullptr);
}

TEST_F(ImageCacheTest, LocalFilesLoadOnePerFrameAndAreNotCached) {
    StartCache();
    Object* owner = Object::Create("Owner");
    Answers answers;
    for (const char* name : {"a.png", "b.png", "c.png"})
        ImageDownloader::RequestTexture(owner, LocalPng(name).string(), answers.Callback());
    EXPECT_EQ(answers.Count(), 0u);
    ASSERT_TRUE(Engine::RunUntil([&] { return answers.Count() == 3; }, 50));
    // One load started per frame: the answers come in three different frames.
    EXPECT_LT(answers.frames[0], answers.frames[1]);
    EXPECT_LT(answers.frames[1], answers.frames[2]);
    for (const auto& t : answers.textures) {
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width, 40);
        EXPECT_EQ(t->height, 20);
    }
    // Local files are read where they lie, so no copy shows up in either folder.
    EXPECT_EQ(FileCount(ImageDownloader::CacheDir()), 0u);
    EXPECT_EQ(FileCount(ImageDownloader::TempDir()), 0u);
}

TEST_F(ImageCacheTest, TwoOwnersOneFetchOneTextureThenDiskHit) {
    StartServer();
    auto* cache = StartCache();
    const std::string url = server.Url("/img");
    Object* a = Object::Create("A");
    Object* b = Object::Create("B");
    Answers fromA, fromB;
    ImageDownloader::RequestTexture(a, url, fromA.Callback());
    ImageDownloader::RequestTexture(b, url, fromB.Callback());
    ASSERT_TRUE(Engine::RunUntil([&] { return fromA.Count() == 1 && fromB.Count() == 1; }));
    // A few more frames would reveal a second answer to the same request.
    Engine::RunFrames(3);
    EXPECT_EQ(fromA.Count(), 1u);
    EXPECT_EQ(fromB.Count(), 1u);
    ASSERT_TRUE(fromA.textures[0]);
    // Pointer equality shows that both owners share one loaded texture, not two equal copies.
    EXPECT_EQ(fromA.textures[0], fromB.textures[0]);
    EXPECT_EQ(hits.load(), 1);
    // The cache stores the body byte for byte as the server sent it, not re-encoded.
    EXPECT_EQ(FileText(ImageDownloader::CachePath(url)), png);
    EXPECT_EQ(FileCount(ImageDownloader::TempDir()), 0u);

    // A loaded texture is answered inside the call.
    Object* c = Object::Create("C");
    Answers fromC;
    ImageDownloader::RequestTexture(c, url, fromC.Callback());
    ASSERT_EQ(fromC.Count(), 1u);
    EXPECT_EQ(fromC.textures[0], fromA.textures[0]);

    // Released once nobody asks, then loaded again from the disk cache without a fetch.
    for (Object* o : {a, b, c}) ImageDownloader::ClearAllRequests(o);
    // The Answers objects still hold the texture here, so the check is on the cache's own entry
    // and not on the texture's lifetime.
    ASSERT_TRUE(Engine::RunUntil([&] { return !cache->Contains(url); }, 10));
    Answers again;
    ImageDownloader::RequestTexture(a, url, again.Callback());
    ASSERT_TRUE(Engine::RunUntil([&] { return again.Count() == 1; }));
    ASSERT_TRUE(again.textures[0]);
    EXPECT_EQ(again.textures[0]->width, 40);
    EXPECT_EQ(hits.load(), 1);

    // The cache folder survives a new run.
    Engine::Reset();
    // A fresh cache starts over the same folders. Its cleaning must spare the cached file, or the
    // hit count would rise to 2 below.
    StartCache();
    Object* d = Object::Create("D");
    Answers nextRun;
    ImageDownloader::RequestTexture(d, url, nextRun.Callback());
    ASSERT_TRUE(Engine::RunUntil([&] { return nextRun.Count() == 1; }));
    EXPECT_TRUE(nextRun.textures[0]);
    EXPECT_EQ(hits.load(), 1);
}

TEST_F(ImageCacheTest, ALoadThatFindsTheFileBeingWrittenWaitsForIt) {
    StartServer();
    auto* cache = StartCache();
    const std::string url = server.Url("/slow");
    Object* first = Object::Create("First");
    // The callback is empty because this request is withdrawn before its answer can come.
    ImageDownloader::RequestTexture(first, url, [](TexturePtr) {});
    Engine::Frame();
    ASSERT_TRUE(cache->IsProcessing(url));
    // Given up while its fetch runs: the image leaves the pool, the fetch goes on.
    ImageDownloader::ClearAllRequests(first);
    Engine::Frame();
    // From here the fetch has no pool entry; its temp file is the only sign that the address is
    // already being downloaded.
    ASSERT_FALSE(cache->Contains(url));
    ASSERT_TRUE(fs::exists(ImageDownloader::TempPath(url)));
    releaseSlow = true;

    Answers second;
    ImageDownloader::RequestTexture(Object::Create("Second"), url, second.Callback());
    ASSERT_TRUE(Engine::RunUntil([&] { return second.Count() == 1; }));
    ASSERT_TRUE(second.textures[0]);
    EXPECT_EQ(second.textures[0]->width, 40);
    // One hit means the second request took over the result of the abandoned fetch instead of
    // starting its own.
    EXPECT_EQ(hits.load(), 1);
}

TEST_F(ImageCacheTest, PackagedStaticImageIsUsedWithoutFetch) {
    StartServer();
    StartCache();
    // The query gives this address a file name of its own, yet the server would still answer it
    // under "/img". A wrong fetch would thus succeed and show in the hit count.
    const std::string url = server.Url("/img?packaged");
    fs::create_directories(ImageDownloader::StaticDir());
    std::ofstream(ImageDownloader::StaticPath(url), std::ios::binary) << png;
    Answers answers;
    ImageDownloader::RequestTexture(Object::Create("Owner"), url, answers.Callback());
    ASSERT_TRUE(Engine::RunUntil([&] { return answers.Count() == 1; }));
    EXPECT_TRUE(answers.textures[0]);
    EXPECT_EQ(hits.load(), 0);
    // The packaged file is used in place and not copied into the disk cache.
    EXPECT_FALSE(fs::exists(ImageDownloader::CachePath(url)));
}

// No frame runs between the request and its withdrawal, so the load is still queued. The 20 frames
// afterwards give a wrongly kept entry the chance to start.
TEST_F(ImageCacheTest, CancelBeforeTheLoadStartsFetchesNothing) {
    StartServer();
    auto* cache = StartCache();
    const std::string url = server.Url("/img");
    Object* owner = Object::Create("Owner");
    Answers answers;
    ImageDownloader::RequestTexture(owner, url, answers.Callback());
    ImageDownloader::ClearAllRequests(owner);
    Engine::RunFrames(20);
    EXPECT_EQ(answers.Count(), 0u);
    EXPECT_FALSE(cache->Contains(url));
    EXPECT_EQ(hits.load(), 0);
}

TEST_F(ImageCacheTest, DestroyedOwnerIsNeverCalled) {
    StartServer();
    StartCache();
    const std::string url = server.Url("/img");
    Object* gone = Object::Create("Gone");
    Object* stays = Object::Create("Stays");
    bool goneCalled = false;
    Answers answers;
    ImageDownloader::RequestTexture(gone, url, [&](TexturePtr) { goneCalled = true; });
    ImageDownloader::RequestTexture(stays, url, answers.Callback());
    // The owner goes while its request is pending and the load is shared with another owner. The
    // other's answer proves that the load did finish, so the silence towards the destroyed one is
    // not just a load that never ran.
    Object::Destroy(gone);
    ASSERT_TRUE(Engine::RunUntil([&] { return answers.Count() == 1; }));
    Engine::RunFrames(5);
    EXPECT_FALSE(goneCalled);
    EXPECT_TRUE(answers.textures[0]);
}

TEST_F(ImageCacheTest, CollectionReleasesTexturesOfGoneOwnersEveryTwoSeconds) {
    auto* cache = StartCache();
    const std::string path = LocalPng("a.png").string();
    Object* owner = Object::Create("Owner");
    // A weak pointer lets the test watch the texture without keeping it alive, so it expires as
    // soon as the cache lets go.
    std::weak_ptr<Texture> texture;
    ImageDownloader::RequestTexture(owner, path, [&](TexturePtr t) { texture = t; });
    ASSERT_TRUE(Engine::RunUntil([&] { return !texture.expired(); }, 20));
    // Leaves room before the first collection: the 5 frames below add only about 0.07 s, so the
    // entry must still be there afterwards.
    ASSERT_LT(Time::Now(), 1.0);
    Object::Destroy(owner);  // without clearing its requests
    Engine::RunFrames(5);
    EXPECT_TRUE(cache->Contains(path)) << "released before a collection pass";
    // A whole interval is long enough to include a collection pass wherever in the cycle it
    // begins.
    Engine::RunFor(ImageDownloader::GCInterval);
    EXPECT_FALSE(cache->Contains(path));
    EXPECT_TRUE(texture.expired());
    EXPECT_EQ(cache->OwnerCount(), 0u);
}

TEST_F(ImageCacheTest, FailedFetchAnswersNoImageAndALaterRequestTriesAgain) {
    StartServer();
    StartCache();
    for (const char* path : {"/missing", "/garbage"}) {
        SCOPED_TRACE(path);
        const std::string url = server.Url(path);
        // The card owns the request while the picture component sits on its child, so the owner
        // passed in need not be the object that shows the image.
        Object* owner = Object::Create("Card");
        Ui::Create("Thumb", owner);
        Object* thumb = owner->Child(0);
        thumb->AddComponent<Image>();
        thumb->AddComponent<AspectRatioFitter>();
        auto* image = thumb->AddComponent<AspectRatioImage>();
        image->placeholder = Texture::Solid(2, 2, 0x808080ffu);
        bool answered = false;
        // Starts as a real texture, so a null afterwards can only have come from the callback.
        TexturePtr answer = Texture::Solid(1, 1, 0);
        image->RequestTexture(owner, url, [&](TexturePtr t) { answered = true; answer = t; });
        ASSERT_TRUE(Engine::RunUntil([&] { return answered; }));
        EXPECT_EQ(answer, nullptr);
        EXPECT_EQ(image->Texture(), image->placeholder);
        // Neither an error status nor a body that does not decode may leave a file behind, or
        // later requests would find the bad file on disk.
        EXPECT_FALSE(fs::exists(ImageDownloader::CachePath(url)));
        EXPECT_EQ(FileCount(ImageDownloader::TempDir()), 0u);

        // The server is fixed (or the file appears): the next request fetches again.
        garbageFixed = true;
        // Exactly one more hit shows that the failure was not remembered. "/missing" ignores the
        // flag and fails again, while "/garbage" now delivers the picture.
        const int before = hits.load();
        answered = false;
        image->RequestTexture(owner, url, [&](TexturePtr t) { answered = true; answer = t; });
        ASSERT_TRUE(Engine::RunUntil([&] { return answered; }));
        EXPECT_EQ(hits.load(), before + 1);
        if (std::string(path) == "/garbage") {
            ASSERT_TRUE(answer);
            EXPECT_EQ(image->Texture(), answer);
        } else {
            EXPECT_EQ(answer, nullptr);
        }
        // Without this, the "/garbage" round would get the picture on its first request, where it
        // expects a failure.
        garbageFixed = false;
    }
}

TEST_F(ImageCacheTest, AnOwnerAskingAgainOnEveryFailureGetsOneAnswerPerLoad) {
    StartCache();
    const std::string url = "file://" + (tmp / "nothing.png").string();
    Object* owner = Object::Create("Owner");
    int answers = 0;
    // Asks again from inside its own answer. The limit of 1000 ends the chain should failures be
    // answered within the call, which would otherwise recurse without end.
    std::function<void(TexturePtr)> ask = [&](TexturePtr t) {
        ++answers;
        if (!t && answers < 1000) ImageDownloader::RequestTexture(owner, url, ask);
    };
    ImageDownloader::RequestTexture(owner, url, ask);
    Engine::RunFrames(10);
    EXPECT_GE(answers, 1);
    // Ten frames allow at most ten answers, one load per frame, so a repeated failure cannot take
    // over a single frame.
    EXPECT_LE(answers, 10);
}

TEST_F(ImageCacheTest, UnreachableServerEndsTheLoad) {
    StartServer();
    // The address is taken while the server runs; after Stop nothing listens there and the
    // connection itself fails.
    const std::string url = server.Url("/img");
    server.Stop();
    StartCache();
    bool answered = false;
    TexturePtr answer = Texture::Solid(1, 1, 0);
    ImageDownloader::RequestTexture(Object::Create("Owner"), url, [&](TexturePtr t) { answered = true; answer = t; });
    ASSERT_TRUE(Engine::RunUntil([&] { return answered; }));
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(FileCount(ImageDownloader::TempDir()), 0u);
}

// 200 by 100 gives a ratio of 2. Neither a null nor a default-made texture changes it, so the
// layout keeps its last useful shape. No cache is started, as setting a texture directly does not
// need one.
TEST_F(ImageCacheTest, AspectRatioFollowsTheTexture) {
    Object* obj = Ui::Create("Image");
    obj->AddComponent<Image>();
    auto* fitter = obj->AddComponent<AspectRatioFitter>();
    auto* image = obj->AddComponent<AspectRatioImage>();
    const TexturePtr wide = Texture::Solid(200, 100, 0xffffffffu);
    image->SetTexture(wide);
    EXPECT_EQ(image->Texture(), wide);
    EXPECT_FLOAT_EQ(fitter->AspectRatio(), 2.f);
    image->SetTexture(nullptr);
    EXPECT_EQ(image->Texture(), nullptr);
    EXPECT_FLOAT_EQ(fitter->AspectRatio(), 2.f);
    image->SetTexture(std::make_shared<Texture>());
    EXPECT_FLOAT_EQ(fitter->AspectRatio(), 2.f);
    image->SetColor(Color(1, 1, 1, 0.5f));
    EXPECT_FLOAT_EQ(image->Color().a, 0.5f);
}

TEST_F(ImageCacheTest, AMissingFileIsNoImageAndNothingIsFetched) {
    StartCache();
    const std::string path = (Paths::StaticDataDir() / "Thumb" / "gone.jpg").string();
    // No server runs in this test, so the log stands in for the hit count: it must name the
    // missing file and mention no fetch.
    LogCapture log;
    Answers answers;
    ImageDownloader::RequestTexture(Object::Create("Card"), path, answers.Callback());
    ASSERT_TRUE(Engine::RunUntil([&] { return answers.Count() == 1; }, 20));
    EXPECT_FALSE(answers.textures[0]);
    EXPECT_TRUE(log.Contains("image file not found"));
    EXPECT_FALSE(log.Contains("fetch"));
    // Under its name in the disk cache, the same path is found there.
    fs::create_directories(ImageDownloader::CacheDir());
    // The cache file is named after the path just as it would be after a web address. The earlier
    // miss does not stick, and the second request finds this file.
    std::ofstream(ImageDownloader::CachePath(path), std::ios::binary) << png;
    ImageDownloader::RequestTexture(Object::Create("Card"), path, answers.Callback());
    ASSERT_TRUE(Engine::RunUntil([&] { return answers.Count() == 2; }, 20));
    ASSERT_TRUE(answers.textures[1]);
    EXPECT_EQ(answers.textures[1]->width, 40);
}

// The item's hash alone leads to Thumb/ocean.jpg in the static data folder. The file holds PNG
// bytes despite its extension, and the width of 40 shows that they decode all the same.
TEST_F(ImageCacheTest, ThumbnailOfAnItemComesFromItsPackagedFile) {
    StartCache();
    FbDatabase::Content item;
    item.Hash = "ocean";
    const fs::path thumb = Paths::StaticDataDir() / "Thumb" / "ocean.jpg";
    fs::create_directories(thumb.parent_path());
    std::ofstream(thumb, std::ios::binary) << png;
    Answers answers;
    GetThumbnail(item, Object::Create("Card"), answers.Callback());
    ASSERT_TRUE(Engine::RunUntil([&] { return answers.Count() == 1; }, 20));
    ASSERT_TRUE(answers.textures[0]);
    EXPECT_EQ(answers.textures[0]->width, 40);
}

}  // namespace
}  // namespace lv::test
