#pragma once
// A screen-space canvas of 1080 × 1500 units with the image cache running, the catalogue
// filter templates registered and a catalogue file of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CatalogueFixture.h"
#include "data/Database.h"
#include "layout/CatalogueTemplates.h"
#include "layout/MainSceneLayout.h"
#include "layout/Widgets.h"
#include "menus/CategoryPicker.h"
#include "menus/TagContainer.h"
#include "menus/TagToggle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempDir.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/UiConfiguration.h"
#include "store/ImageDownloader.h"

namespace lv::test {


// A picker filling `parent`, as a catalogue screen lays it out.
inline CategoryPicker* PickerOver(Object* parent) {
    BuildScope scope;  // hooks run once every reference is set
    return BuildCategoryPicker(parent);
}

// The catalogue screen's tag panel over `parent` with a show button of its own, hidden at first.
inline TagContainer* BuildTagContainer(Object* parent) {
    BuildScope scope;
    Object* root = widgets::Group(parent, "TagContainer");
    Button* show = widgets::MakeButton(root, "ShowButton", "Browse by category");
    widgets::Place(show, {1, 0}, {1, 0}, {-450, 30, -30, 150});
    return BuildTagPanel(root, show, BrandManager::IsVR());
}

class FiltersFixture : public CatalogueFixture {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(0.01f);
        UseScratchPaths();
        BrandManager::ResetForTests();
        BrandManager::SetFormFactor(false);
        RegisterCategoryItemTemplate();
        RegisterTagToggleTemplate();
        Ui::SetScreenSize({1080, 1500});
        canvas = Ui::CreateCanvas("Canvas");
        Object::Create("App")->AddComponent<ImageDownloader>();
        Engine::Frame();
    }
    void TearDown() override {
        Engine::Reset();
        BrandManager::ResetForTests();
        Paths::Reset();
    }

    // A PNG of the given size in the scratch folder; its path.
    std::string Png(const std::string& name, int w, int h) {
        const std::filesystem::path p = tmp / "scratch" / name;
        std::filesystem::create_directories(p.parent_path());
        EXPECT_TRUE(Texture::Solid(w, h, 0x00ff00ffu)->SavePng(p.string()));
        return p.string();
    }
};

}  // namespace lv::test
