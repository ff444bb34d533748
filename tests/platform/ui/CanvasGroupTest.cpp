/*
 * Checks what an object gets from the CanvasGroups above it, and from there what Ui::VisibleText
 * and Ui::IsVisible report. The first test asks a leaf without a group of its own, so the answers
 * come from walking up through two nested groups. The second hides the same label in several ways,
 * one at a time.
 */
#include "platform/ui/CanvasGroup.h"

#include "UiFixture.h"
#include "platform/ui/Text.h"

using namespace lv;
using namespace lv::test;

using CanvasGroupTest = UiTest;

TEST_F(CanvasGroupTest, NestedGroupsMultiplyAlphaAndAndTheirFlags) {
    Canvas* canvas = ScreenCanvas();
    Object* outer = Ui::Create("Outer", canvas->GetObject());
    Object* inner = Ui::Create("Inner", outer);
    Object* leaf = Ui::Create("Leaf", inner);
    auto* go = outer->AddComponent<CanvasGroup>();
    auto* gi = inner->AddComponent<CanvasGroup>();

    // Settings of the outer group, settings of the inner group, then the three values expected at
    // the leaf.
    struct Case {
        float outerAlpha; bool outerInteractable, outerBlocks;
        float innerAlpha; bool innerInteractable, innerBlocks, ignoreParents;
        float alpha; bool interactable, blocks;
    };
    // Alphas multiply, 0.5 times 0.4 giving 0.2, while a flag is true only if both groups have it.
    // In the last row only the inner group counts, so alpha is 0.5 and not 0.15.
    const Case cases[] = {
        {1, true, true, 1, true, true, false, 1, true, true},
        {0.5f, true, true, 0.4f, true, true, false, 0.2f, true, true},
        {0.3f, false, true, 1, true, true, false, 0.3f, false, true},
        {1, true, false, 1, true, true, false, 1, true, false},
        {1, true, true, 1, false, true, false, 1, false, true},
        {0.3f, false, false, 0.5f, true, true, true, 0.5f, true, true},  // ignores the outer group
    };
    // All seven settings are written each time, so no row depends on the one before it.
    for (const Case& c : cases) {
        go->alpha = c.outerAlpha;
        go->interactable = c.outerInteractable;
        go->blocksRaycasts = c.outerBlocks;
        gi->alpha = c.innerAlpha;
        gi->interactable = c.innerInteractable;
        gi->blocksRaycasts = c.innerBlocks;
        gi->ignoreParentGroups = c.ignoreParents;
        EXPECT_NEAR(CanvasGroup::EffectiveAlpha(leaf), c.alpha, 1e-6);
        EXPECT_EQ(CanvasGroup::EffectiveInteractable(leaf), c.interactable);
        EXPECT_EQ(CanvasGroup::EffectiveBlocksRaycasts(leaf), c.blocks);
    }
    // A disabled group has no say.
    gi->ignoreParentGroups = false;
    go->alpha = 0.5f;
    gi->alpha = 0;
    // With the inner alpha at 0 a group that still counted would give 0; 0.5 is the outer group
    // alone.
    gi->SetEnabled(false);
    EXPECT_NEAR(CanvasGroup::EffectiveAlpha(leaf), 0.5f, 1e-6);
}

TEST_F(CanvasGroupTest, VisibleTextIsWhatAUserCanSee) {
    Canvas* canvas = ScreenCanvas();
    Object* panel = Ui::Create("Panel", canvas->GetObject());
    auto* group = panel->AddComponent<CanvasGroup>();
    Object* button = Ui::Create("Button", panel);
    Object* label = Ui::Create("Label", button);
    auto* text = label->AddComponent<Text>();
    text->SetText("Log Out");

    EXPECT_EQ(Ui::VisibleText(label), "Log Out");
    EXPECT_EQ(Ui::VisibleText(button), "Log Out");  // the text below it
    EXPECT_TRUE(Ui::IsVisible(label));
    // Each way of hiding is undone before the next is tried, so every empty answer has a single
    // cause: group alpha, text alpha, an inactive parent, a disabled canvas.
    group->alpha = 0;
    EXPECT_EQ(Ui::VisibleText(button), "");
    EXPECT_FALSE(Ui::IsVisible(label));
    group->alpha = 1;
    text->color.a = 0;
    EXPECT_EQ(Ui::VisibleText(label), "");
    text->color.a = 1;
    button->SetActive(false);
    EXPECT_EQ(Ui::VisibleText(label), "");
    EXPECT_FALSE(Ui::IsVisible(button));
    button->SetActive(true);
    canvas->SetEnabled(false);
    EXPECT_EQ(Ui::VisibleText(label), "");
}
