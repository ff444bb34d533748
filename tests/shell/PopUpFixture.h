#pragma once
// The pop-up service as the boot scene builds it (real layers and templates), on a clean
// engine, with a log of what happened in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Auth.h"
#include "layout/BrandAndPopUps.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/PopUpController.h"

namespace lv::test {

class PopUpTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }

    static void Clean() {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        BrandManager::ResetForTests();
        Ui::SetScreenSize({1080, 1920});
    }

    PopUpController* MakeService(bool vr) {
        BrandManager::SetFormFactor(vr);
        {
            BuildScope scope;
            _app = Object::Create("App");
            BuildBrandAndPopUps(_app);
        }
        PopUpController* c = PopUpController::Instance.Get();
        EXPECT_NE(c, nullptr);
        PopUpController::OnPanelSet.Add(HandlerKey::Of(this), [this](bool open) {
            log.push_back(open ? "panel:true" : "panel:false");
        });
        return c;
    }

    Object* HeadsetLayer() const { return _app->Find("PopUps/PopUpCanvasVR"); }
    Object* PhoneLayer() const { return _app->Find("PopUps/PopUpCanvasMobile"); }

    // The live children of a layer (destroyed ones linger until the end of the frame).
    static size_t ShownCount(const Object* layer) {
        size_t n = 0;
        for (const Object* c : layer->Children()) n += c->IsDestroyPending() ? 0 : 1;
        return n;
    }

    std::vector<std::string> log;
    Object* _app = nullptr;
};

}  // namespace lv::test
