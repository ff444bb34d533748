// The animator: clips moving objects over time, transitions on triggers, flags and ends,
// and the moments a clip calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

using namespace lv;

namespace {

// Clip paths are relative to the object that carries the animator: an empty path is the root
// itself and "Page" is its child. With a step of 0.1 s, half a second is about five frames.
class AnimatorTest : public ::testing::Test {
protected:
    Object* root = nullptr;
    Object* page = nullptr;
    Animator* anim = nullptr;

    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(0.1f);
        root = Object::Create("Book");
        page = Object::Create("Page", root);
        anim = root->AddComponent<Animator>();
    }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(AnimatorTest, ClipsMoveBetweenTheirKeysAndHoldTheLastOne) {
    anim->AddClip(AnimationClip("Rise", 1).Move("Page", {{0, {0, 0, 0}}, {1, {0, 2, 0}}}).Scale("", {{0, {1, 1, 1}}, {1, {3, 3, 3}}}));
    Engine::RunFor(0.5);
    EXPECT_EQ(anim->CurrentClip(), "Rise");
    // Halfway between the keys, y is 2 × 0.5 = 1 and the scale is 1 + 2 × 0.5 = 2.
    EXPECT_NEAR(page->localPosition.y, 1, 0.11f);
    EXPECT_NEAR(root->localScale.x, 2, 0.21f);
    Engine::RunFor(2);
    EXPECT_FLOAT_EQ(page->localPosition.y, 2);
    // About 2.5 s have run, but a clip that does not loop stops its time at its length.
    EXPECT_FLOAT_EQ(anim->ClipTime(), 1);
}

TEST_F(AnimatorTest, ATriggerSwitchesOnceAndWaitsForTheTransitionThatUsesIt) {
    // The first clip added plays without any transition leading to it.
    anim->AddClip(AnimationClip("Idle", 1, true));
    anim->AddClip(AnimationClip("Grow", 1));
    anim->AddClip(AnimationClip("Burst", 0.5f));
    anim->AddTransition({.from = "Idle", .to = "Grow", .trigger = "Next"});
    // Both transitions listen to the same trigger. If the first one left it set, the next frame
    // would go straight on to "Burst".
    anim->AddTransition({.from = "Grow", .to = "Burst", .trigger = "Next"});
    anim->AddTransition({.from = "Burst", .to = "Idle", .atEnd = true});
    Engine::Frame();
    anim->SetTrigger("Next");
    Engine::Frame();
    EXPECT_EQ(anim->CurrentClip(), "Grow");
    EXPECT_FALSE(anim->IsTriggerSet("Next"));  // used up: it does not go on to "Burst"
    Engine::Frame();
    EXPECT_EQ(anim->CurrentClip(), "Grow");
    anim->SetTrigger("Next");
    Engine::Frame();
    EXPECT_EQ(anim->CurrentClip(), "Burst");
    Engine::RunFor(0.7);  // played to its end: back to idle
    EXPECT_EQ(anim->CurrentClip(), "Idle");
    // A trigger no transition of the current clip uses stays set for later.
    anim->AddTransition({.from = "Grow", .to = "Idle", .trigger = "Change"});
    anim->SetTrigger("Change");
    Engine::Frame();
    EXPECT_TRUE(anim->IsTriggerSet("Change"));
}

TEST_F(AnimatorTest, AFlagHoldsAClipWhileItIsOn) {
    // The key at time 0 shows the page again on entering "Rest", which undoes the hiding done by
    // "Fly".
    anim->AddClip(AnimationClip("Rest", 1, true).Show("Page", 0, true));
    anim->AddClip(AnimationClip("Fly", 2).Move("Page", {{0, {0, 0, 0}}, {2, {0, 0, 4}}}).Show("Page", 1.5f, false));
    anim->AddTransition({.from = "Rest", .to = "Fly", .flag = "Fly", .flagValue = true});
    anim->AddTransition({.from = "Fly", .to = "Rest", .flag = "Fly", .flagValue = false});
    anim->SetBool("Fly", true);
    // After 1.2 s "Fly" has not reached its key at 1.5 s. Another 0.5 s brings it to about 1.7 s,
    // past the key but still inside the 2 s clip.
    Engine::RunFor(1.2);
    EXPECT_EQ(anim->CurrentClip(), "Fly");
    EXPECT_TRUE(page->ActiveSelf());  // hidden only from 1.5 s on
    Engine::RunFor(0.5);
    EXPECT_FALSE(page->ActiveSelf());
    anim->SetBool("Fly", false);
    Engine::Frame();
    EXPECT_EQ(anim->CurrentClip(), "Rest");
    EXPECT_TRUE(page->ActiveSelf());
}

TEST_F(AnimatorTest, MomentsRunEachTimeTheClipPassesThemAlsoAcrossTheLoop) {
    std::vector<std::string> calls;
    // Both moments lie between multiples of the 0.1 s step, so rounding does not decide which
    // frame passes them.
    anim->AddClip(AnimationClip("Pulse", 1, true).At(0.15f, [&] { calls.push_back("early"); }).At(0.95f, [&] {
        calls.push_back("late");
    }));
    // The moments fall at 0.15, 0.95, 1.15 and 1.95 s. The next would be at 2.15 s, which this run
    // does not reach. The late one is passed in the step that also reaches the loop's end.
    Engine::RunFor(2.05);
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "late", "early", "late"}));
}

}  // namespace
