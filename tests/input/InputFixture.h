#pragma once
// A clean engine on the simulated clock with the device input installed as the app does it,
// and the app-wide input switches back at their defaults.
#include <gtest/gtest.h>

#include <string>

#include "input/BackController.h"
#include "input/InputController.h"
#include "input/OculusGoController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Ui.h"
#include "platform/xr/Input.h"
#include "platform/xr/XrDevice.h"
#include "shell/BrandManager.h"
#include "shell/PopUpController.h"

namespace lv::test {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clean();
        Ui::SetScreenSize({1920, 1080});
        Ui::EnsureInstalled();
        Engine::AddPhaseHandler(FramePhase::Input, [] { Input::BeginFrame(); });
        XrDevice::EnsureInstalled();
    }
    void TearDown() override { Clean(); }

    static void Clean() {
        Engine::Reset();
        SceneManager::Reset();
        Time::UseSimulated(1.f / 72.f);
        Input::Reset();
        Input::SetMousePresent(true);
        Input::SetMousePosition({0, 0});
        XrDevice::Reset();
        InputController::OnClick.Clear();
        InputController::OnEscape.Clear();
        BackController::OnBack = nullptr;
        OculusGoController::ForceAutoClickGaze = false;
        PopUpController::OnPanelSet.Clear();
        PopUpController::ResetForTests();
        BrandManager::SetFormFactor(true);
    }

    // The pop-up service with a closed layer (both form factors use it).
    static PopUpController* PopUps() {
        Object* layer = Object::Create("PopUpLayer");
        layer->SetActive(false);
        BuildScope scope;
        auto* p = Object::Create("PopUps")->AddComponent<PopUpController>();
        p->vrCanvas.Canvas = layer;
        p->mobileCanvas.Canvas = layer;
        return p;
    }

    // A world-space panel (2 m × 1 m, 2 m ahead of the origin, facing it).
    static Canvas* Panel() {
        Canvas* panel = Ui::CreateCanvas("Panel", RenderMode::WorldSpace);
        panel->GetObject()->localPosition = {0, 0, 2};
        panel->GetObject()->localScale = {0.001f, 0.001f, 0.001f};
        panel->GetRectTransform()->SetSizeDelta({2000, 1000});
        return panel;
    }
    // A button placed by its lower-left corner and size in panel units; clicks append its name.
    static Object* AddButton(Object* parent, const std::string& name, Rect r, std::string* log) {
        Object* o = Ui::Create(name, parent);
        auto* rt = o->GetComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({r.x, r.y});
        rt->SetSizeDelta({r.width, r.height});
        o->AddComponent<Image>();
        o->AddComponent<Button>()->onClick.AddListener([log, name] { *log += name + ";"; });
        return o;
    }
};

}  // namespace lv::test
