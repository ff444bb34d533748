/*
 * Checks the camera's geometry on a 1280 by 720 screen by sending points through three routes that
 * must agree: point to pixel, pixel to ray, and the GL matrices. It then checks how the main
 * camera is chosen, and how SDL key codes become key names. The fixture resets the engine before
 * and after each camera test, so no camera from one test can be picked by another.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Mat4.h"
#include "platform/render/Window.h"

#include <SDL_keycode.h>

using namespace lv;

class CameraMathTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(CameraMathTest, RaysAndProjectionAgreeWithTheCameraTransform) {
    Object* o = Object::Create("Camera");
    o->localPosition = {1, 2, 3};
    o->localRotation = Quat::Euler(0, 90, 0);  // looking along +x
    auto* cam = o->AddComponent<Camera>();
    cam->fieldOfView = 60;
    const Vec2 screen{1280, 720};

    const Ray centre = cam->ScreenPointToRay(screen / 2, screen);
    EXPECT_NEAR(centre.direction.x, 1, 1e-5);
    EXPECT_NEAR(centre.origin.y, 2, 1e-5);
    // The top edge of the screen is half the vertical field of view up.
    const Ray top = cam->ScreenPointToRay({640, 720}, screen);
    EXPECT_NEAR(std::asin(top.direction.y) * kRad2Deg, 30, 1e-3);
    // Screen right is world −z when looking along +x in a left-handed frame.
    EXPECT_LT(cam->ScreenPointToRay({1280, 360}, screen).direction.z, 0);

    const Vec3 points[] = {{5, 2, 3}, {4, 3, 2}, {10, -1, 6}};
    const Mat4 vp = cam->ProjectionMatrix(screen.x / screen.y) * cam->ViewMatrix();
    // Each point makes a round trip: to a pixel, to a ray through that pixel, then its own
    // distance along the ray. It lands back on itself only if the direction has unit length.
    for (const Vec3& p : points) {
        Vec2 px;
        ASSERT_TRUE(cam->WorldToScreenPoint(p, screen, px));
        const Ray r = cam->ScreenPointToRay(px, screen);
        const Vec3 back = r.origin + r.direction * Vec3::Distance(p, r.origin);
        EXPECT_NEAR(Vec3::Distance(back, p), 0, 1e-3);
        // The GL matrices put the point on the same pixel.
        const Vec3 ndc = vp.TransformPoint(p);
        // Normalised coordinates run from -1 to 1, so x = 0 maps to (0 + 1) / 2 * 1280 = 640.
        EXPECT_NEAR((ndc.x + 1) / 2 * screen.x, px.x, 1e-2);
        EXPECT_NEAR((ndc.y + 1) / 2 * screen.y, px.y, 1e-2);
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
    }
    Vec2 unused;
    EXPECT_FALSE(cam->WorldToScreenPoint({-5, 2, 3}, screen, unused));  // behind
}

TEST_F(CameraMathTest, MainIsTheEnabledCameraWithTheHighestDepth) {
    auto* a = Object::Create("A")->AddComponent<Camera>();
    auto* b = Object::Create("B")->AddComponent<Camera>();
    b->depth = 2;
    EXPECT_EQ(Camera::Main(), b);
    // Takes the cameras away one by one, the first by its component and the second by its object.
    b->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), a);
    a->GetObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(WindowKeys, NamesMatchWhatTheInputLayerReads) {
    const std::pair<int32_t, const char*> cases[] = {
        {SDLK_ESCAPE, "escape"}, {SDLK_RETURN, "enter"}, {SDLK_KP_ENTER, "enter"}, {SDLK_UP, "up"},
        {SDLK_LEFT, "left"},     {SDLK_r, "r"},          {SDLK_LALT, "left alt"},   {SDLK_q, ""}};
    for (const auto& [sdl, name] : cases) EXPECT_STREQ(Window::KeyName(Window::KeyFromSdl(sdl)), name) << sdl;
}
