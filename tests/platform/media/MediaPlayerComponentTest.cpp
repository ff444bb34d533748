/*
 * Checks that a MediaPlayerComponent ties its player to the life of an engine object, and that its
 * settings can be carried over to another component. The first test listens through the mixer's
 * capture buffer and holds the texture itself, so it can examine sound and picture after the
 * object is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/MediaFiles.h"
#include "platform/media/MediaPlayerComponent.h"
#include "platform/media/MediaTestSupport.h"

using namespace lv;
using namespace lv::test;

namespace {

class MediaPlayerComponentTest : public MediaTest {};

TEST_F(MediaPlayerComponentTest, DestroyingTheObjectClosesTheMedia) {
    LV_MEDIA_FILE(path, MediaKind::VideoWithSound);
    std::vector<float> captured;
    AudioMixer::SetCapture(&captured);
    Object* obj = Object::Create("player");
    auto* c = obj->AddComponent<MediaPlayerComponent>();
    ASSERT_TRUE(OpenPaused(c->Player(), path));
    ASSERT_TRUE(RunUntilReal([&] { return !c->Player().Texture()->Empty(); }));
    const TexturePtr picture = c->Player().Texture();  // as a renderer holds it
    c->Player().Play();
    RunSeconds(0.5);
    // Reads `captured` anew at every call, so the same check serves before and after the object is
    // destroyed.
    const auto loud = [&] {
        float peak = 0;
        for (float s : captured) peak = std::max(peak, std::abs(s));
        return peak > 0.01f;
    };
    EXPECT_TRUE(loud());
    Object::Destroy(obj);
    Engine::Frame();
    // Samples mixed up to this point may still hold sound, so they are dropped and the peak covers
    // just the 0.3 s that follow.
    captured.clear();
    RunSeconds(0.3);
    // The mixer holds a pointer to a local vector, so it must let go before the test returns.
    AudioMixer::SetCapture(nullptr);
    EXPECT_FALSE(loud());
    EXPECT_TRUE(picture->Empty());
}

TEST_F(MediaPlayerComponentTest, ACopyTakesTheSettings) {
    Object* obj = Object::Create("channel 0");
    auto* a = obj->AddComponent<MediaPlayerComponent>();
    a->Player().SetVolume(0.3f);
    a->Player().SetLooping(true);
    a->Player().SetAutoStart(false);
    a->Player().SetStereoPacking(StereoPacking::TopBottom);
    auto* b = Object::Create("channel 1", obj)->AddComponent<MediaPlayerComponent>();
    b->CopySettingsFrom(*a);
    EXPECT_FLOAT_EQ(b->Player().Volume(), 0.3f);
    EXPECT_TRUE(b->Player().IsLooping());
    EXPECT_FALSE(b->Player().AutoStart());
    EXPECT_EQ(b->Player().GetStereoPacking(), StereoPacking::TopBottom);
}

}  // namespace
