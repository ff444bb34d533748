// Pictures: a decoded picture keeps the decoder's pixel block, the block behaves like the
// vector it stands in for, and decoding on the worker hands the result to the next frame.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/PixelBuffer.h"
#include "platform/image/Texture.h"

using namespace lv;

namespace {

// A w×h PNG whose pixel (x, y) is (x, y, x + y, 255).
std::vector<uint8_t> Png(int w, int h) {
    // Widening before the multiplication keeps the size computation out of int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x + y);
            p[3] = 255;
        }
    std::vector<uint8_t> out;
    // The encoder may hand over its output in several pieces, so each call appends. The lambda
    // captures nothing because it must convert to a C function pointer; the vector arrives through
    // ctx instead.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

// Counts releases across a test; each test, or each table case, sets it back to zero before
// adopting a block.
int g_released = 0;
void CountingFree(void* p) {
    ++g_released;
    std::free(p);
}

// Allocated with malloc because CountingFree gives the block back with free.
uint8_t* Block(std::initializer_list<uint8_t> bytes) {
    auto* p = static_cast<uint8_t*>(std::malloc(bytes.size()));
    std::memcpy(p, bytes.begin(), bytes.size());
    return p;
}

// Comparing addresses shows whether a block was taken over or duplicated: adopting and moving keep
// the pointer, copying gets a new one. The moved-from buffer is read on purpose, since being empty
// afterwards is part of what is checked.
TEST(PixelBuffer, ATakenOverBlockIsUsedInPlaceAndFreedOnce) {
    g_released = 0;
    {
        uint8_t* block = Block({1, 2, 3, 4});
        PixelBuffer b = PixelBuffer::Adopt(block, 4, &CountingFree);
        EXPECT_EQ(b.data(), block);
        PixelBuffer moved = std::move(b);
        EXPECT_EQ(moved.data(), block);
        EXPECT_TRUE(b.empty());
        PixelBuffer copy = moved;  // a copy owns bytes of its own
        EXPECT_NE(copy.data(), block);
        EXPECT_EQ(copy, moved);
        copy[0] = 9;
        EXPECT_EQ(moved[0], 1);
    }
    // Three buffers have been destroyed, but only the moved-to one still held the adopted block.
    EXPECT_EQ(g_released, 1);
}

// Each case starts from an adopted block of 1, 2, 3, 4, applies one change and compares the bytes
// left. Growing to 6 keeps the four and adds two zeros.
TEST(PixelBuffer, ChangesToATakenOverBlockKeepItsBytes) {
    struct Case {
        const char* what;
        void (*change)(PixelBuffer&);
        std::vector<uint8_t> want;
    };
    const Case cases[] = {
        {"grow", [](PixelBuffer& b) { b.resize(6); }, {1, 2, 3, 4, 0, 0}},
        {"shrink", [](PixelBuffer& b) { b.resize(2); }, {1, 2}},
        {"same size", [](PixelBuffer& b) { b.resize(4); }, {1, 2, 3, 4}},
        {"assign from itself", [](PixelBuffer& b) { b.assign(b.begin() + 1, b.end()); }, {2, 3, 4}},
        {"fill", [](PixelBuffer& b) { b.assign(3, 7); }, {7, 7, 7}},
        {"clear", [](PixelBuffer& b) { b.clear(); }, {}},
        {"trade with a vector", [](PixelBuffer& b) {
             // After the trade the vector holds the four old bytes, and the adopted block must
             // still be released once.
             std::vector<uint8_t> v{5, 6};
             b.swap(v);
             EXPECT_EQ(v, (std::vector<uint8_t>{1, 2, 3, 4}));
         }, {5, 6}},
    };
    for (const auto& c : cases) {
        g_released = 0;
        {
            PixelBuffer b = PixelBuffer::Adopt(Block({1, 2, 3, 4}), 4, &CountingFree);
            c.change(b);
            EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.end()), c.want) << c.what;
        }
        // Checked after the buffer is gone, so it does not matter whether the change or the
        // destructor released the block, only that the total is one.
        EXPECT_EQ(g_released, 1) << c.what;
    }
}

TEST(Texture, DecodedPixelsAreTheDecodersBlock) {
    const auto png = Png(5, 3);
    const TexturePtr t = Texture::Decode(png.data(), png.size(), "five");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 5);
    EXPECT_EQ(t->height, 3);
    EXPECT_TRUE(t->rgba.Adopted());
    ASSERT_EQ(t->rgba.size(), 5u * 3u * 4u);
    // (2 * 5 + 4) * 4 = 56, the start of the last pixel in 60 bytes; its third byte is x + y = 6.
    const uint8_t* p = &t->rgba[(2 * 5 + 4) * 4];  // (4, 2)
    EXPECT_EQ((std::vector<uint8_t>(p, p + 4)), (std::vector<uint8_t>{4, 2, 6, 255}));
}

// Starts each test with a reset engine on a simulated clock of 72 frames a second, and resets the
// engine again afterwards.
class ImageDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
    }
    void TearDown() override { Engine::Reset(); }
};

// Queues eight valid pictures, 64 to 512 pixels wide, and one undecodable input, then runs a
// single frame. All nine jobs must be done by then, the bad one with a null texture.
TEST_F(ImageDecoderTest, OnTheSimulatedClockAPictureAskedForIsThereInTheNextFrame) {
    std::vector<ImageDecoder::JobPtr> jobs;
    for (int i = 1; i <= 8; ++i) jobs.push_back(ImageDecoder::Decode(Png(64 * i, 32), "p" + std::to_string(i)));
    jobs.push_back(ImageDecoder::Decode({'n', 'o', 't'}, "not a picture"));
    Engine::Frame();
    // Stops before the last job, the undecodable one, which is checked on its own below.
    for (size_t i = 0; i + 1 < jobs.size(); ++i) {
        ASSERT_TRUE(jobs[i]->Done()) << i;
        ASSERT_TRUE(jobs[i]->Texture()) << i;
        EXPECT_EQ(jobs[i]->Texture()->width, 64 * static_cast<int>(i + 1));
        EXPECT_EQ(jobs[i]->Texture()->name, "p" + std::to_string(i + 1));
    }
    EXPECT_TRUE(jobs.back()->Done());
    EXPECT_EQ(jobs.back()->Texture(), nullptr);
    EXPECT_EQ(ImageDecoder::Pending(), 0u);
}

}  // namespace
