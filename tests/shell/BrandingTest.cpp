// The theming and branding rules: what the brand manager publishes and what each themed or
// branded element does with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/render/SceneRenderers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/BrandedLogo.h"
#include "shell/BrandedState.h"
#include "shell/BrandedText.h"
#include "shell/UI_Image.h"
#include "shell/UI_Text.h"
#include "shell/Watermark.h"

using namespace lv;
using namespace lv::UiConfiguration;

namespace {

// Dark and primary have alphas below 1 (0.8 and 0.5), so a test can tell whether an element takes
// the alpha of the theme entry or one of its own.
const Color kLight{0.9f, 0.9f, 0.9f, 1}, kDark{0.1f, 0.1f, 0.2f, 0.8f}, kPrimary{0.2f, 0.6f, 0.7f, 0.5f},
    kSecondary{0.9f, 0.7f, 0.2f, 1};

// Entries are found by position: colours run light, dark, primary, secondary, and sizes from
// extraLarge (60) down to Small (24). Only the primary colour and the medium size vary, which is
// enough to tell two themes apart.
UIConfig Theme(Color primary, int mediumSize) {
    return UIConfig{{kLight, kDark, primary, kSecondary}, {60, 48, mediumSize, 24}, {FontStyle::Regular, FontStyle::Bold}};
}

// Logo and watermark get separate textures, so an element showing the wrong one of the two is
// noticed.
Brand MakeBrand(const std::string& name) {
    Brand b;
    b.Name = name;
    b.BrandId = name + "-id";
    b.LogoTexture = Texture::Solid(2, 2, 0xff0000ff);
    b.WatermarkTexture = Texture::Solid(2, 2, 0x00ff00ff);
    return b;
}

// Most cases build their elements first and then call MakeManager, whose start brands everything
// already loaded. Cases that create elements after the manager check the other ways branding
// reaches them: on creation, from a template, with a scene load, or by a direct call.
class BrandingTest : public ::testing::Test {
protected:
    // Engine, clock and published brand are shared by the whole process, so each case starts from
    // an empty state. The form-factor case also calls this by hand between its passes.
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        BrandManager::ResetForTests();
    }
    void TearDown() override {
        Engine::Reset();
        BrandManager::ResetForTests();
    }

    // A manager as the layout sets it up; created (and so applied) at once.
    BrandManager* MakeManager(bool vr, const std::string& name = "Serene") {
        // Holds back the manager's start until the function returns. Without it the manager could
        // publish its default fields before the lines below have set them.
        BuildScope scope;
        Object* app = Object::Create("App");
        auto* m = app->AddComponent<BrandManager>();
        m->_brand = MakeBrand(name);
        m->_vr = vr;
        m->_vrUiConfig = Theme(kPrimary, 30);
        // Differs from the VR theme in primary colour and in medium size (40 against 30), so
        // publishing the wrong one shows up.
        m->_mobileUiConfig = Theme(Color{0.3f, 0.3f, 0.9f, 1}, 40);
        return m;
    }

    // UI_Text works on the Text of its own object, so both go on the same one. The types are set
    // after the component is added, so branding must come later than this call.
    static Text* ThemedText(Object* parent, ColorType c, SizeType s, FontType f) {
        Object* o = Ui::Create("Label", parent);
        auto* text = o->AddComponent<Text>();
        auto* themed = o->AddComponent<UI_Text>();
        themed->colorType = c;
        themed->sizeType = s;
        themed->fontType = f;
        return text;
    }
};

TEST_F(BrandingTest, NothingIsPublishedBeforeAManagerStarts) {
    // Asking before a manager has started is allowed: the answers are not VR, a brand without a
    // name and an empty theme.
    EXPECT_FALSE(BrandManager::IsVR());
    EXPECT_TRUE(BrandManager::SelectedBrand().Name.empty());
    EXPECT_TRUE(BrandManager::CurrentUIConfig().Empty());
}

TEST_F(BrandingTest, EachFormFactorGetsItsThemeAndItsOwnElements) {
    for (bool vr : {false, true}) {
        // Drops the manager and canvas of the previous pass, so the second form factor starts
        // without leftovers.
        SetUp();
        Canvas* canvas = Ui::CreateCanvas("Screen");
        Object* headsetOnly = Ui::Create("HeadsetOnly", canvas->GetObject());
        headsetOnly->AddComponent<BrandedState>()->_vr = true;
        Object* phoneOnly = Ui::Create("PhoneOnly", canvas->GetObject());
        phoneOnly->AddComponent<BrandedState>()->_vr = false;
        phoneOnly->SetActive(false);  // inactive elements are branded too

        BrandManager* m = MakeManager(vr);
        EXPECT_EQ(BrandManager::IsVR(), vr);
        EXPECT_EQ(BrandManager::CurrentUIConfig(), vr ? m->_vrUiConfig : m->_mobileUiConfig) << vr;
        EXPECT_EQ(BrandManager::SelectedBrand().Name, "Serene");
        // An element stays on only when its _vr equals the manager's. In the phone pass
        // HeadsetOnly is switched off and PhoneOnly, inactive until then, is switched on.
        EXPECT_EQ(headsetOnly->ActiveSelf(), vr);
        EXPECT_EQ(phoneOnly->ActiveSelf(), !vr);
    }
}

TEST_F(BrandingTest, TextsTakeColourSizeAndFontOfTheirTypes) {
    Canvas* canvas = Ui::CreateCanvas("Screen");
    Text* title = ThemedText(canvas->GetObject(), ColorType::dark, SizeType::Medium, FontType::robotoBold);
    // Loaded but inactive: themed all the same.
    Object* hidden = Ui::Create("Hidden", canvas->GetObject());
    hidden->SetActive(false);
    Text* note = ThemedText(hidden, ColorType::primary, SizeType::Small, FontType::robotoRegular);
    // Starts from the opposite style, so the Regular expected below must have been written by the
    // theme.
    note->SetFontStyle(FontStyle::Bold);
    MakeManager(true);

    EXPECT_EQ(title->color, kDark);  // alpha included
    // Medium is the third size, 30 in the VR theme; 40 would mean the phone theme was applied.
    EXPECT_EQ(title->FontSize(), 30);
    EXPECT_EQ(title->GetFontStyle(), FontStyle::Bold);
    EXPECT_EQ(note->color, kPrimary);
    EXPECT_EQ(note->FontSize(), 24);
    EXPECT_EQ(note->GetFontStyle(), FontStyle::Regular);
}

TEST_F(BrandingTest, ThemedTextWithoutATextElementIsLeftAlone) {
    Canvas* canvas = Ui::CreateCanvas("Screen");
    Object* o = Ui::Create("NoText", canvas->GetObject());
    auto* image = o->AddComponent<Image>();
    image->color = Color{0.5f, 0.4f, 0.3f, 1};
    // With no Text beside it, UI_Text must neither colour the Image on the same object nor add a
    // Text.
    o->AddComponent<UI_Text>()->colorType = ColorType::secondary;
    MakeManager(true);
    EXPECT_EQ(image->color, (Color{0.5f, 0.4f, 0.3f, 1}));
    EXPECT_EQ(o->GetComponent<Text>(), nullptr);
}

TEST_F(BrandingTest, ImagesTakeTheThemeColourWithTheirOwnAlpha) {
    Canvas* canvas = Ui::CreateCanvas("Screen");
    Object* plainObj = Ui::Create("Plain", canvas->GetObject());
    auto* plain = plainObj->AddComponent<Image>();
    auto* plainTheme = plainObj->AddComponent<UI_Image>();
    plainTheme->colorType = ColorType::primary;
    plainTheme->colorAlpha = 0.25f;
    MakeManager(true);
    // Red, green and blue come from the theme, while the entry's alpha of 0.5 gives way to
    // colorAlpha, 0.25.
    EXPECT_EQ(plain->color, (Color{kPrimary.r, kPrimary.g, kPrimary.b, 0.25f}));
}

TEST_F(BrandingTest, SelectableImageLetsItsControlTint) {
    Canvas* canvas = Ui::CreateCanvas("Screen");
    Object* o = Ui::Create("Tile", canvas->GetObject());
    auto* image = o->AddComponent<Image>();
    auto* button = o->AddComponent<Button>();
    button->targetGraphic = image;
    // Kept for comparison: branding sets the normal and highlighted colours but must leave the
    // pressed one as it was.
    const Color pressedBefore = button->colors.pressed;
    auto* themed = o->AddComponent<UI_Image>();
    themed->colorType = ColorType::primary;
    themed->imageType = UiConfiguration::ImageType::selectable;
    MakeManager(true);

    // The image turns white because the theme colour now sits in the button's states; colouring
    // both would apply it twice.
    EXPECT_EQ(image->color, Color::White());
    EXPECT_EQ(button->colors.normal, kPrimary);  // the entry's own alpha
    EXPECT_EQ(button->colors.highlighted, kSecondary);
    EXPECT_EQ(button->colors.pressed, pressedBefore);

    // Only selectable images announce the pointer entering them.
    int highlights = 0;
    UI_Image::OnHighlight.Add(HandlerKey::Of(&highlights), [&highlights] { ++highlights; });
    // A click includes the pointer entering, so one click raises OnHighlight once.
    ASSERT_TRUE(Ui::Click(o));
    EXPECT_EQ(highlights, 1);
    // The type is looked at when the pointer enters, not only at branding time, so this change
    // takes effect without branding again.
    themed->imageType = UiConfiguration::ImageType::normal;
    ASSERT_TRUE(Ui::Click(o));
    EXPECT_EQ(highlights, 1);
}

TEST_F(BrandingTest, BrandedTextPutsTheNameInPlaceOfTheMarker) {
    // Each "{0}" is replaced, not just the first. Other numbers and an unclosed brace stay as
    // written.
    const std::pair<const char*, const char*> cases[] = {
        {"Welcome to {0}", "Welcome to Serene"},
        {"No marker here", "No marker here"},
        {"{0} and {0}", "Serene and Serene"},
        {"{1} {0", "{1} {0"},
        {"", ""},
    };
    Canvas* canvas = Ui::CreateCanvas("Screen");
    // Filled in the order of the cases, so the same index finds a text and its expected content
    // below.
    std::vector<Text*> texts;
    for (const auto& [content, shown] : cases) {
        Object* o = Ui::Create("Line", canvas->GetObject());
        auto* text = o->AddComponent<Text>();
        auto* branded = o->AddComponent<BrandedText>();
        branded->_text = text;
        branded->_content = content;
        texts.push_back(text);
    }
    MakeManager(false);
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i]->GetText(), cases[i].second) << cases[i].first;
}

TEST_F(BrandingTest, LogoAndWatermarkShowTheBrandsImages) {
    Canvas* canvas = Ui::CreateCanvas("Screen");
    Object* logoObj = Ui::Create("Logo", canvas->GetObject());
    auto* logo = logoObj->AddComponent<Image>();
    logoObj->AddComponent<BrandedLogo>()->_image = logo;
    BrandManager* m = MakeManager(true);
    EXPECT_EQ(logo->texture, m->_brand.LogoTexture);

    // A watermark brands itself when created, before any further ApplyBranding.
    SphereRenderer* sphere = nullptr;
    {
        // Lets _renderer be set before the watermark starts, since it brands itself at that
        // moment.
        BuildScope scope;
        Object* layer = Object::Create("SphereWatermark");
        sphere = layer->AddComponent<SphereRenderer>();
        layer->AddComponent<Watermark>()->_renderer = sphere;
    }
    // Without this, two null textures would compare equal and the next check would prove nothing.
    ASSERT_NE(m->_brand.WatermarkTexture, nullptr);
    EXPECT_EQ(sphere->material.texture, m->_brand.WatermarkTexture);
}

TEST_F(BrandingTest, ElementsFromTemplatesCarryTheTheme) {
    // The manager starts before the row exists, so its first pass cannot have themed it; the theme
    // has to arrive with Instantiate.
    MakeManager(true);
    Template::Register("ThemedRow", [](Object& root) {
        Ui::RectOf(&root);
        ThemedText(&root, ColorType::secondary, SizeType::extraLarge, FontType::robotoBold);
    });
    Canvas* canvas = Ui::CreateCanvas("List");
    Object* row = Template::Find("ThemedRow").Instantiate(canvas->GetObject());
    Text* text = row->Find("Label")->GetComponent<Text>();
    EXPECT_EQ(text->color, kSecondary);
    EXPECT_EQ(text->FontSize(), 60);
    EXPECT_EQ(text->GetFontStyle(), FontStyle::Bold);
}

TEST_F(BrandingTest, LoadingAnotherSceneBrandsItWithoutHelpFromTheScene) {
    // Scenes are loaded by the index of their registration: "first" is 0 and "second" is 1.
    SceneManager::AddBuildScene("first", [] {});
    SceneManager::AddBuildScene("second", [] {
        Canvas* canvas = Ui::CreateCanvas("Screen");
        Object* o = Ui::Create("Greeting", canvas->GetObject());
        auto* branded = o->AddComponent<BrandedText>();
        branded->_text = o->AddComponent<Text>();
        branded->_content = "Hello from {0}";
        Ui::Create("PhoneOnly", canvas->GetObject())->AddComponent<BrandedState>()->_vr = false;
    });
    SceneManager::LoadSceneNow(0);
    // The manager must outlive the scene it was created in, or nothing would be left to brand the
    // next one.
    MakeManager(true, "Harbor")->GetObject()->DontDestroyOnLoad();

    SceneManager::LoadScene(1);
    // LoadScene only asks for the change; the frame carries it out, and the new objects are
    // branded by its end.
    Engine::Frame();
    ASSERT_EQ(SceneManager::GetActiveScene().name, "second");
    Object* greeting = SceneManager::FindObject("Screen/Greeting");
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->GetComponent<Text>()->GetText(), "Hello from Harbor");
    EXPECT_FALSE(SceneManager::FindObject("Screen/PhoneOnly")->ActiveSelf());
}

TEST_F(BrandingTest, BrandedElementsCreatedLaterWaitForTheirCreator) {
    MakeManager(true);
    Canvas* canvas = Ui::CreateCanvas("Screen");
    Object* o = Ui::Create("Late", canvas->GetObject());
    auto* text = o->AddComponent<Text>();
    auto* branded = o->AddComponent<BrandedText>();
    branded->_text = text;
    branded->_content = "{0}";
    // Plain creation after the manager's start does not brand a BrandedText, so whoever creates
    // one must call Brand, as below.
    EXPECT_EQ(text->GetText(), "");
    branded->Brand(BrandManager::SelectedBrand());
    EXPECT_EQ(text->GetText(), "Serene");
}

}  // namespace
