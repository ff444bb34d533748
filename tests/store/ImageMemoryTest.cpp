// Released textures must give their memory back to the system, not only to the heap: a
// screen full of thumbnails left behind would otherwise keep the app at its peak for good.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempDir.h"
#include "store/ImageDownloader.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define LV_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LV_OWN_ALLOCATOR 1
#endif

using namespace lv;

namespace {

double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

class ImageMemoryTest : public ::testing::Test {
protected:
    test::TempDir tmp;
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        Paths::Reset();
        Paths::SetCacheDir(tmp / "cache");
        Paths::SetMediaDir(tmp / "media");
    }
    void TearDown() override {
        Engine::Reset();
        Paths::Reset();
    }
};

}  // namespace

TEST_F(ImageMemoryTest, LeavingReturnsTheTexturesMemoryToTheSystem) {
#ifdef LV_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory by its own rules";
#endif
    constexpr int kImages = 48;  // 48 x 512 x 288 x 4 bytes: 27 MiB of pixels
    std::vector<std::string> files;
    const TexturePtr sample = Texture::Solid(512, 288, 0x4477aaffu);
    for (int i = 0; i < kImages; ++i) {
        files.push_back((tmp / ("picture-" + std::to_string(i) + ".png")).string());
        ASSERT_TRUE(sample->SavePng(files.back()));
    }
    Object::Create("App")->AddComponent<ImageDownloader>();
    Engine::Frame();
    const double before = ResidentMiB();

    // The rest of the app keeps allocating while the pictures load, and keeps that memory
    // after the screen is gone: freed pixels lie between live blocks, not only at the top.
    std::vector<Object*> owners;
    std::vector<std::unique_ptr<std::string>> others;
    int answered = 0;
    for (const std::string& f : files) {
        owners.push_back(Object::Create("Card"));
        ImageDownloader::RequestTexture(owners.back(), f, [&answered, &others](TexturePtr t) {
            answered += t ? 1 : 0;
            others.push_back(std::make_unique<std::string>(4000, 'x'));
        });
    }
    Engine::RunUntil([&] { return answered == kImages; }, 10 * kImages);
    ASSERT_EQ(answered, kImages);
    const double grown = ResidentMiB() - before;
    ASSERT_GT(grown, 20.0) << "the pictures should take their pixels' memory";

    for (Object* o : owners) Object::Destroy(o);
    Engine::RunFor(ImageDownloader::GCInterval + 0.5);
    ASSERT_EQ(ImageDownloader::Instance->ImageCount(), 0u);
    EXPECT_LT(ResidentMiB() - before, grown / 4) << "before " << before << " MiB, grown by " << grown << " MiB";
}
