/*
 * Gives the catalogue-screen tests a simulated clock, a small catalogue, one built screen, and
 * helpers that read and click it as a user would. SetUp prepares global state and templates; the
 * test then calls Build, which writes the catalogue, lays the screen out and waits for the data to
 * load. From then on the readers look at the live object tree, while the click helpers send a
 * click through Ui and run frames so that its effects are in place on return. Those helpers go
 * through `screen`, which is null until Build has run.
 */
#pragma once
// The catalogue screens as the main scene lays them out, on a 1080-unit-wide screen canvas,
// over a small catalogue of the test's own; the form factor is the test's choice.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CatalogueFixture.h"
#include "data/Analytics.h"
#include "data/Auth.h"
#include "data/Database.h"
#include "experiences/InteractiveLoader.h"
#include "input/BackController.h"
#include "layout/CatalogueTemplates.h"
#include "layout/MainSceneLayout.h"
#include "menus/CategoryPicker.h"
#include "menus/ContentItem.h"
#include "menus/SceneConstructor.h"
#include "menus/SceneResult.h"
#include "menus/TabController.h"
#include "menus/TagContainer.h"
#include "menus/TagToggle.h"
#include "menus/mobileStates.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempDir.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/ConnectionChecker.h"

namespace lv::test {

// Tags A and B on videos, one untagged video, one video that takes no guide; music tagged
// Calm and Sleep plus one untagged track; two guides; two interactives.
inline constexpr const char* kMenusCatalogue = R"({
  "VideoDict": {
    "v-a":  {"Title": "Video A",  "Order": 2, "Tags": ["A"], "Duration": "1:00"},
    "v-ab": {"Title": "Video AB", "Order": 1, "Tags": ["A", "B"], "Duration": "2:00"},
    "v-b":  {"Title": "Video B",  "Order": 3, "Tags": ["B"], "DisallowGuide": true, "Duration": "3:00"},
    "v-0":  {"Title": "Video None", "Order": 4}
  },
  "AudioDict": {
    "m-calm":  {"Title": "Calm Music", "Order": 1, "Tags": ["Calm"], "Description": "calm"},
    "m-sleep": {"Title": "Sleep Music", "Order": 2, "Tags": ["Sleep"]},
    "m-0":     {"Title": "Plain Music", "Order": 3}
  },
  "GuideDict": {
    "g-2": {"Title": "Guide Two", "Order": 0, "Url": "https://example.invalid/g2.mp3"},
    "g-1": {"Title": "Guide One", "Order": 0, "Url": "https://example.invalid/g1.mp3"}
  },
  "InteractiveDict": {
    "i-1": {"Title": "Interactive One", "Order": 1, "Tags": ["A"]},
    "i-2": {"Title": "Interactive Two", "Order": 2, "Tags": ["B"]}
  },
  "TagDict": {
    "A": {"Order": 1}, "B": {"Order": 2}, "Calm": {"Order": 3}, "Sleep": {"Order": 4}
  }
})";

// Build is left to the test body rather than SetUp, because the form factor, the interactive flag
// and the catalogue differ from test to test.
class MenusFixture : public CatalogueFixture {
protected:
    SceneConstructor* screen = nullptr;
    std::vector<std::string> events;  // analytics event names

    void SetUp() override {
        Engine::Reset();
        // Each frame advances the clock by 1/72 s, so a test turns seconds into frames at that
        // rate: 5 s is 360 frames.
        Time::UseSimulated(1.f / 72.f);
        UseScratchPaths();
        BrandManager::ResetForTests();
        Analytics::Sink = [this](const AnalyticsEvent& e) { events.push_back(e.name); };
        RegisterCategoryItemTemplate();
        RegisterTagToggleTemplate();
        RegisterContentItemTemplates();
        // The same size as the canvas's reference resolution in Build, so the canvas scale works
        // out to 1 and layout units equal screen pixels.
        Ui::SetScreenSize({1080, 1920});
    }
    void TearDown() override {
        // Goes before the brand and path resets, so that the engine is wound down with the state
        // its objects were built with.
        Engine::Reset();
        BrandManager::ResetForTests();
        Paths::Reset();
    }

    static void Run(int frames) {
        for (int i = 0; i < frames; ++i) Engine::Frame();
    }

    // Builds a screen for the device and waits for the catalogue.
    void Build(bool vr, bool interactive = false, const std::string& catalogue = kMenusCatalogue) {
        // Set from the same `vr` that goes to BuildCatalogueScreen below, so code that asks
        // BrandManager agrees with the layout.
        BrandManager::SetFormFactor(vr);
        WriteCatalogue(catalogue);
        canvas = Ui::CreateCanvas("Canvas");
        canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
        canvas->SetReferenceResolution({1080, 1920});
        {
            // The inner block ends this scope before the first frame runs, with the whole screen
            // in place by then.
            BuildScope scope;
            Object* panel = Ui::Create("Screen", canvas->GetObject());
            screen = BuildCatalogueScreen(panel, interactive, vr, nullptr);
        }
        // A failed ASSERT leaves only Build; the calling test goes on, with a screen that may
        // still be empty.
        ASSERT_TRUE(Engine::RunUntil([] { return Database::LoadedExperiences() != nullptr; })) << "no catalogue";
        // Loaded data does not yet mean finished cards: they are filled in over later frames, and
        // 12 frames are a sixth of a simulated second.
        Settle();
    }
    // Enough frames for a fill of the small catalogue to finish.
    static void Settle() { Run(12); }

    std::string Status() const { return Ui::VisibleText(screen->statusText->GetObject()); }
    bool PickerShown() const { return Ui::IsVisible(screen->categoryPicker->GetObject()); }

    // Ids of the cards in the grid, in grid order.
    std::vector<std::string> Cards() const {
        // Cards without content are left out, so the result can be shorter than screen->Cards(); a
        // missing id shows up as "?".
        std::vector<std::string> ids;
        for (ContentItem* c : screen->Cards())
            if (c->content) ids.push_back(c->content->Id.value_or("?"));
        return ids;
    }
    // Category tile labels in order.
    std::vector<std::string> Tiles() const {
        std::vector<std::string> out;
        Object* grid = screen->categoryPicker->grid->GetObject();
        // A tile marked for destruction can still be a child of the grid, and without the check in
        // the loop old labels would appear beside the new ones.
        for (Object* tile : grid->Children())
            if (!tile->IsDestroyPending()) out.push_back(Ui::VisibleText(tile->Find("Label")));
        return out;
    }

    void ClickCard(const std::string& id) {
        // Content without an id matches nothing, since an empty optional differs from every
        // string. The return after the click matters too: the click may refill the grid, so the
        // loop must not carry on over the old cards.
        for (ContentItem* c : screen->Cards())
            if (c->content && c->content->Id == id) {
                ASSERT_TRUE(Ui::Click(c->GetObject()).clicked) << id;
                Settle();
                return;
            }
        FAIL() << "no card " << id;
    }
    void ClickTile(const std::string& label) {
        Object* grid = screen->categoryPicker->grid->GetObject();
        for (Object* tile : grid->Children())
            if (!tile->IsDestroyPending() && Ui::VisibleText(tile->Find("Label")) == label) {
                const ClickResult r = Ui::Click(tile);
                // Names the object that was hit instead, which tells a covered tile from one with
                // nothing under the pointer.
                ASSERT_TRUE(r.clicked) << label << " hit " << (r.hit ? r.hit->Path() : "nothing");
                Settle();
                return;
            }
        FAIL() << "no tile " << label;
    }
    void Click(Object* o) {
        ASSERT_TRUE(Ui::Click(o).clicked) << o->Path();
        Settle();
    }
    // The switch of a tag in the open tag panel.
    TagToggle* Switch(const std::string& tag) const {
        // Uses find, not [], so asking for an unknown tag gives null and adds no entry to the
        // panel's own map.
        auto it = screen->tagContainer->tagToggles.find(tag);
        return it == screen->tagContainer->tagToggles.end() ? nullptr : it->second.Get();
    }
};

}  // namespace lv::test
