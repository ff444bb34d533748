#pragma once
// A clean engine on the simulated clock with the device input installed as the app does it:
// the UI pointers, then the polled keys and mouse, then the emulated headset and phone.
// Also small builders: a world panel before the origin and buttons on it.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiFixture.h"
#include "platform/xr/Input.h"
#include "platform/xr/XrDevice.h"

namespace lv::test {

class XrTest : public ::testing::Test {
protected:
    void SetUp() override {
        CleanDevice();
        Ui::SetScreenSize({1920, 1080});
        Ui::EnsureInstalled();
        Engine::AddPhaseHandler(FramePhase::Input, [] { Input::BeginFrame(); });
        XrDevice::EnsureInstalled();
    }
    void TearDown() override { CleanDevice(); }

    static void CleanDevice() {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        Input::Reset();
        Input::SetMousePresent(true);
        Input::SetMousePosition({0, 0});
        XrDevice::Reset();
    }

    // A world-space panel (2 m × 1 m, 2 m ahead of the origin, facing it).
    static Canvas* Panel() {
        Canvas* panel = Ui::CreateCanvas("Panel", RenderMode::WorldSpace);
        panel->GetObject()->localPosition = {0, 0, 2};
        panel->GetObject()->localScale = {0.001f, 0.001f, 0.001f};
        panel->GetRectTransform()->SetSizeDelta({2000, 1000});
        return panel;
    }
    // A button placed by its lower-left corner and size in its parent; clicks append its name.
    static Object* AddButton(Object* parent, const std::string& name, Rect r, std::string* log) {
        Object* o = Place(parent, name, r);
        o->AddComponent<Image>();
        o->AddComponent<Button>()->onClick.AddListener([log, name] { *log += name + ";"; });
        return o;
    }
};

}  // namespace lv::test
