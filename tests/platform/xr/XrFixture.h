#pragma once
// A clean engine on the simulated clock with the device input installed as the app does it:
// the UI pointers, then the polled keys and mouse, then the emulated headset and phone.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/Ui.h"
#include "platform/xr/Input.h"
#include "platform/xr/XrDevice.h"

namespace lv::test {

class XrTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        Input::Reset();
        Input::SetMousePresent(true);
        Input::SetMousePosition({0, 0});
        XrDevice::Reset();
        Ui::SetScreenSize({1920, 1080});
        Ui::EnsureInstalled();
        Engine::AddPhaseHandler(FramePhase::Input, [] { Input::BeginFrame(); });
        XrDevice::EnsureInstalled();
    }
    void TearDown() override {
        Engine::Reset();
        Input::Reset();
        XrDevice::Reset();
    }
};

}  // namespace lv::test
