#pragma once
// The device fixture of the headset tests, with the app-wide input switches and events back
// at their defaults, and the pop-up service when a test needs it.
#include "input/BackController.h"
#include "input/InputController.h"
#include "input/OculusGoController.h"
#include "platform/engine/Scene.h"
#include "platform/xr/XrFixture.h"
#include "shell/BrandManager.h"
#include "shell/PopUpController.h"

namespace lv::test {

class InputTest : public XrTest {
protected:
    void SetUp() override {
        Clean();
        XrTest::SetUp();
    }
    void TearDown() override { Clean(); }

    static void Clean() {
        CleanDevice();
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
};

}  // namespace lv::test
