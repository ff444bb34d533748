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
#include "layout/PopUpParts.h"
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

using namespace UiConfiguration;
using namespace popup_parts;

// A picker filling `parent`, laid out as a catalogue screen lays it out.
inline CategoryPicker* BuildCategoryPicker(Object* parent) {
    // Hooks run once every reference is set.
    BuildScope scope;
    Object* root = Ui::Create("CategoryPicker", parent);
    Place(root, {0, 0}, {1, 1});
    auto* picker = root->AddComponent<CategoryPicker>();
    auto* scroll = root->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = MovementType::Clamped;

    Object* viewport = Ui::Create("Viewport", root);
    Place(viewport, {0, 0}, {1, 1});
    viewport->AddComponent<RectMask>();
    // Catches drags between the tiles.
    viewport->AddComponent<Image>()->color = Color::Clear();

    Object* content = Ui::Create("Grid", viewport);
    auto* contentRect = Ui::RectOf(content);
    contentRect->SetAnchors({0, 1}, {1, 1});
    contentRect->SetPivot({0.5f, 1});
    contentRect->SetSizeDelta({0, 0});
    auto* grid = content->AddComponent<GridLayoutGroup>();
    grid->SetConstraint(GridConstraint::FixedColumnCount);
    grid->SetChildAlignment(TextAnchor::UpperCenter);
    content->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);

    scroll->viewport = Ui::RectOf(viewport);
    scroll->content = contentRect;
    picker->scroll = scroll;
    picker->grid = grid;
    picker->itemTemplate = Template::Find(kCategoryItemTemplate);
    return picker;
}

// A tag panel over `parent` with its own show button, hidden at first.
inline TagContainer* BuildTagContainer(Object* parent) {
    // Hooks run once every reference is set.
    BuildScope scope;
    const bool vr = BrandManager::IsVR();
    Object* root = Ui::Create("TagContainer", parent);
    Place(root, {0, 0}, {1, 1});
    auto* container = root->AddComponent<TagContainer>();

    Text* showLabel = nullptr;
    container->showButton = ThemedButton(root, "ShowButton", vr ? Vec2{420, 90} : Vec2{520, 120}, &showLabel);
    {
        auto* rt = Ui::RectOf(container->showButton->GetObject());
        rt->SetAnchors({1, 0}, {1, 0});
        rt->SetPivot({1, 0});
        rt->SetAnchoredPosition({-30, 30});
    }
    if (showLabel) showLabel->SetText("Browse by category");

    Object* panel = Panel(root, "Panel", ColorType::dark, 0.95f, {0.05f, 0.05f}, {0.95f, 0.95f});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->Set(0, false);
    container->fadeGroup = group;

    Label(panel, "Title", ColorType::light, SizeType::Large, FontType::robotoBold, {0.05f, 0.88f}, {0.7f, 0.98f})
        ->SetText("Browse by category");
    Text* doneLabel = nullptr;
    container->hideButton = ThemedButton(panel, "HideButton", vr ? Vec2{220, 80} : Vec2{260, 110}, &doneLabel);
    {
        auto* rt = Ui::RectOf(container->hideButton->GetObject());
        rt->SetAnchors({1, 1}, {1, 1});
        rt->SetPivot({1, 1});
        rt->SetAnchoredPosition({-20, -20});
    }
    if (doneLabel) doneLabel->SetText("Done");

    Object* area = Ui::Create("ActiveArea", panel);
    Place(area, {0.04f, 0.04f}, {0.96f, 0.86f});
    container->activeArea = Ui::RectOf(area);

    Object* all = Ui::Create("AllToggle", area);
    auto* allRect = Ui::RectOf(all);
    allRect->SetAnchors({0, 1}, {1, 1});
    allRect->SetPivot({0.5f, 1});
    allRect->SetSizeDelta({0, vr ? 90.f : 120.f});
    container->allToggle = BuildTagToggle(*all);

    Object* gridObject = Ui::Create("Grid", area);
    Place(gridObject, {0, 0}, {1, 1});
    Ui::RectOf(gridObject)->SetOffsetMax({0, vr ? -110.f : -140.f});
    auto* grid = gridObject->AddComponent<GridLayoutGroup>();
    grid->SetConstraint(GridConstraint::FixedColumnCount);
    grid->SetConstraintCount(vr ? TagContainer::Columns : TagContainer::ColumnsMobile);
    grid->SetSpacing({20, 16});
    grid->SetCellSize({400, vr ? 90.f : 120.f});
    container->grid = grid;
    container->toggleTemplate = Template::Find(kTagToggleTemplate);
    return container;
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
