#pragma once
// Shared set-up of the UI tests: a clean engine, a 1080x1920 screen and small builders.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Ui.h"

namespace lv::test {

// A UI object placed by its lower-left corner and size in its parent.
inline Object* Place(Object* parent, const std::string& name, Rect r) {
    Object* o = Ui::Create(name, parent);
    auto* rt = o->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({r.x, r.y});
    rt->SetSizeDelta({r.width, r.height});
    return o;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        Ui::SetScreenSize({1080, 1920});
    }
    void TearDown() override { Engine::Reset(); }

    // A screen canvas of 1080x1920 layout units on the 1080x1920 screen.
    static Canvas* ScreenCanvas(const std::string& name = "Canvas", int sorting = 0) {
        Canvas* c = Ui::CreateCanvas(name);
        c->SetSortingOrder(sorting);
        return c;
    }
    // An image placed by its lower-left corner and size in its parent.
    static Image* Box(Object* parent, const std::string& name, Rect r) {
        return Place(parent, name, r)->AddComponent<Image>();
    }
};

inline void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

}  // namespace lv::test
