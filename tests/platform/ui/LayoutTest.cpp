/*
 * Builds small object trees, lets a layout pass run and compares the rectangles with numbers
 * worked out by hand. A test sets properties, calls Engine::Frame or Ui::ForceLayout, and only
 * then reads CanvasRect, since setters of a layout group take effect in the pass. Canvas
 * coordinates start at the bottom left with y going up, so rows stacked from the top have falling
 * y values. Several tests also count passes or placed cells, because doing no needless work is
 * part of what they guard.
 */
#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/RatioFitter.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace lv;
using namespace lv::test;

namespace {
class LayoutTest : public UiTest {
protected:
    // A full-screen parent with `n` children of 10x10.
    Object* Parent(int n, Rect r = {0, 0, 1080, 1920}) {
        Object* p = Box(ScreenCanvas()->GetObject(), "Grid", r)->GetObject();
        for (int i = 0; i < n; ++i) {
            Object* c = Ui::Create("Card" + std::to_string(i), p);
            c->GetComponent<RectTransform>()->SetSizeDelta({10, 10});
        }
        return p;
    }
    // Looks the child up by its place in the list at the time of the call, so after a reorder the
    // same index means another object.
    static Rect ChildRect(Object* p, size_t i) { return p->Child(i)->GetComponent<RectTransform>()->CanvasRect(); }
};

// Counts how often the layout pass reaches it.
class PassCounter : public UiBehaviour, public ILayoutController {
public:
    int passes = 0;
    // A pass calls this once for each axis; counting only the horizontal call makes one pass count
    // as one.
    void ApplyLayout(Axis axis) override { passes += axis == Axis::Horizontal; }
};
}  // namespace

TEST_F(LayoutTest, GridWithFixedColumnsPlacesCardsRowByRowWithPaddingAndSpacing) {
    // The phone music list: two columns of 480x700 on 1080 units, 40 padding, rows overlap by 78.
    Object* p = Parent(5);
    auto* grid = p->AddComponent<GridLayoutGroup>();
    grid->SetConstraint(GridConstraint::FixedColumnCount);
    grid->SetConstraintCount(2);
    // The order is left, right, top, bottom: the first card starts at x 40 and 30 below the top
    // edge.
    grid->SetPadding({40, 40, 30, 10});
    grid->SetCellSize({480, 700});
    // The spacing is added to the cell size for the step from card to card: 480 + 20 = 500 across
    // and 700 - 78 = 622 down.
    grid->SetSpacing({20, -78});
    Engine::Frame();

    const float top = 1920 - 30;
    const std::vector<Rect> expected = {
        {40, top - 700, 480, 700},       {540, top - 700, 480, 700},
        {40, top - 622 - 700, 480, 700}, {540, top - 622 - 700, 480, 700},
        {40, top - 1244 - 700, 480, 700},
    };
    for (size_t i = 0; i < expected.size(); ++i) ExpectRect(ChildRect(p, i), expected[i], "card " + std::to_string(i));
    EXPECT_EQ(grid->Columns(), 2);
    EXPECT_EQ(grid->Rows(), 3);
    // Three steps of 622 count the overlap once too often, so 78 is added back: 40 + 1866 + 78 =
    // 1984, the same as 40 + 3 x 700 - 2 x 78. The width works the other way round, with one
    // spacing of 20 too many taken off.
    EXPECT_NEAR(grid->PreferredSize(Axis::Vertical), 40 + 3 * 622 + 78, 1e-3);
    EXPECT_NEAR(grid->PreferredSize(Axis::Horizontal), 80 + 2 * 500 - 20, 1e-3);
}

TEST_F(LayoutTest, GridCornersAxesConstraintsAndAlignment) {
    struct Case {
        const char* name;
        GridConstraint constraint; int count; GridCorner corner; Axis axis; TextAnchor align;
        Rect first, last;  // children 0 and 4 of five 100x100 cells, no spacing, in a 1000x1000 parent
    };
    // The top row has y 900. With 3 columns child 4 is in the second row and second column, at
    // {100, 800}; filling 2 columns-first rows puts it in the third column, at {200, 900}. From
    // the lower right the two rows used are filled upwards, so child 0 has y 800. Centred, the
    // block of 300x200 starts at x 350 and spans y 400 to 600. The flexible grid fits ten cells
    // across, so all five share one row.
    const Case cases[] = {
        {"3 columns", GridConstraint::FixedColumnCount, 3, GridCorner::UpperLeft, Axis::Horizontal, TextAnchor::UpperLeft,
         {0, 900, 100, 100}, {100, 800, 100, 100}},
        {"2 rows", GridConstraint::FixedRowCount, 2, GridCorner::UpperLeft, Axis::Horizontal, TextAnchor::UpperLeft,
         {0, 900, 100, 100}, {100, 800, 100, 100}},
        {"2 rows, columns first", GridConstraint::FixedRowCount, 2, GridCorner::UpperLeft, Axis::Vertical, TextAnchor::UpperLeft,
         {0, 900, 100, 100}, {200, 900, 100, 100}},
        {"from lower right", GridConstraint::FixedColumnCount, 3, GridCorner::LowerRight, Axis::Horizontal,
         TextAnchor::UpperLeft, {200, 800, 100, 100}, {100, 900, 100, 100}},
        {"centred", GridConstraint::FixedColumnCount, 3, GridCorner::UpperLeft, Axis::Horizontal, TextAnchor::MiddleCenter,
         {350, 500, 100, 100}, {450, 400, 100, 100}},
        {"flexible", GridConstraint::Flexible, 0, GridCorner::UpperLeft, Axis::Horizontal, TextAnchor::UpperLeft,
         {0, 900, 100, 100}, {400, 900, 100, 100}},
    };
    Object* p = Parent(5, {0, 0, 1000, 1000});
    auto* grid = p->AddComponent<GridLayoutGroup>();
    for (const Case& c : cases) {
        grid->SetConstraint(c.constraint);
        // The flexible case has no count to set. The other properties are set for every case,
        // since all of them share one grid.
        if (c.count) grid->SetConstraintCount(c.count);
        grid->SetStartCorner(c.corner);
        grid->SetStartAxis(c.axis);
        grid->SetChildAlignment(c.align);
        Engine::Frame();
        ExpectRect(ChildRect(p, 0), c.first, std::string(c.name) + " first");
        ExpectRect(ChildRect(p, 4), c.last, std::string(c.name) + " last");
    }
}

TEST_F(LayoutTest, ChildListChangesAreNoticedAndOnlyDirtyCanvasesAreLaidOut) {
    Object* p = Parent(3, {0, 0, 300, 100});
    auto* grid = p->AddComponent<GridLayoutGroup>();
    grid->SetConstraint(GridConstraint::FixedRowCount);
    grid->SetConstraintCount(1);
    auto* counter = p->AddComponent<PassCounter>();
    Object* other = ScreenCanvas("Other")->GetObject();
    auto* otherCounter = Ui::Create("X", other)->AddComponent<PassCounter>();
    Engine::Frame();
    // Three cells side by side without spacing, each 100 wide as no cell size was set. The later
    // positions of 0, 100 and 200 follow from this step.
    ASSERT_NEAR(ChildRect(p, 2).x, 200, 1e-3);
    // Taken after the first layout, so the checks that follow compare with these numbers instead
    // of assuming how many passes building the tree took.
    const int passes = counter->passes, otherPasses = otherCounter->passes;
    Engine::RunFrames(3);
    EXPECT_EQ(counter->passes, passes);  // nothing changed
    EXPECT_EQ(otherCounter->passes, otherPasses);

    // Moving a child to the front is seen without any call.
    Object* last = p->Child(2);
    last->SetAsFirstSibling();
    Engine::Frame();
    EXPECT_EQ(counter->passes, passes + 1);
    EXPECT_EQ(otherCounter->passes, otherPasses);  // the other canvas stays untouched
    EXPECT_NEAR(last->GetComponent<RectTransform>()->CanvasRect().x, 0, 1e-3);

    // A hidden child leaves the grid; an ignoring one is not placed.
    p->Child(1)->SetActive(false);
    p->Child(2)->AddComponent<LayoutElement>()->ignoreLayout = true;
    Engine::Frame();
    EXPECT_NEAR(ChildRect(p, 0).x, 0, 1e-3);
    // The move to the front had shifted this child to the third cell, at 200. Once it ignores the
    // layout it stays there, although the hidden child before it gives its cell up.
    EXPECT_NEAR(ChildRect(p, 2).x, 200, 1e-3);  // kept where it was
    // Only the first child still takes a cell, so the new one gets the second, at x 100, even
    // though it is fourth in the list.
    Object* added = Ui::Create("New", p);
    Engine::Frame();
    EXPECT_NEAR(added->GetComponent<RectTransform>()->CanvasRect().x, 100, 1e-3);
}

TEST_F(LayoutTest, VerticalLayoutStacksChildrenWithControlAndExpand) {
    Object* p = Parent(0, {0, 0, 400, 1000});
    auto* v = p->AddComponent<VerticalLayoutGroup>();
    // Left 10, right 20, top 30, bottom 40. That leaves 1000 - 70 = 930 for the rows and 400 - 30
    // = 370 across.
    v->SetPadding({10, 20, 30, 40});
    v->SetSpacing(5);
    const float prefs[] = {100, 200, 50};
    for (float h : prefs) {
        auto* le = Ui::Create("Row", p)->AddComponent<LayoutElement>();
        le->preferredHeight = h;
        le->preferredWidth = 150;
    }
    // The second row shows both the height given to the row above it and its own: expanded, row 0
    // takes 100 + 190 = 290 and row 1 takes 200 + 190 = 390. Without control of the height, the
    // rows keep their own 10.
    struct Case {
        const char* name;
        bool controlW, controlH, expandW, expandH;
        Rect row1;  // the second row
    };
    // Inner height 930, preferred total 360: 570 to spare, 190 per row when expanding.
    const Case cases[] = {
        {"control, no expand", true, true, false, false, {10, 1000 - 30 - 100 - 5 - 200, 150, 200}},
        {"control, expand", true, true, true, true, {10, 1000 - 30 - 290 - 5 - 390, 370, 390}},
        {"control width only", true, false, true, false, {10, 1000 - 30 - 10 - 5 - 10, 370, 10}},
    };
    for (const Case& c : cases) {
        // A controlled size is written into the child itself, so each case starts again from
        // 10x10; the last one depends on that height.
        for (size_t i = 0; i < 3; ++i) p->Child(i)->GetComponent<RectTransform>()->SetSizeDelta({10, 10});
        v->SetChildControlWidth(c.controlW);
        v->SetChildControlHeight(c.controlH);
        v->SetChildForceExpandWidth(c.expandW);
        v->SetChildForceExpandHeight(c.expandH);
        Engine::Frame();
        ExpectRect(ChildRect(p, 1), c.row1, c.name);
    }
    v->SetChildForceExpandHeight(false);
    v->SetChildControlHeight(true);
    // Along the stacking axis the sizes add up, 350 for the rows plus 10 for two gaps plus 70
    // padding. Across it the widest child counts, 150 plus 30 padding.
    EXPECT_NEAR(v->PreferredSize(Axis::Vertical), 70 + 350 + 10, 1e-3);
    EXPECT_NEAR(v->PreferredSize(Axis::Horizontal), 30 + 150, 1e-3);
}

TEST_F(LayoutTest, HorizontalLayoutPlacesChildrenLeftToRight) {
    Object* p = Parent(3, {0, 0, 1000, 100});
    auto* h = p->AddComponent<HorizontalLayoutGroup>();
    // Without control the children keep their 10x10, and without expansion the spare 950 is not
    // shared out among them, so there is a compact row for the alignment to move.
    h->SetChildControlWidth(false);
    h->SetChildControlHeight(false);
    h->SetChildForceExpandWidth(false);
    h->SetSpacing(10);
    h->SetChildAlignment(TextAnchor::MiddleRight);
    Engine::Frame();
    // 3 x 10 + 2 x 10 = 50 wide, pushed to the right end, centred vertically.
    ExpectRect(ChildRect(p, 0), {950, 45, 10, 10});
    ExpectRect(ChildRect(p, 2), {990, 45, 10, 10});
}

TEST_F(LayoutTest, ContentSizeFitterTakesThePreferredSizeOfItsContent) {
    // A scroll content with a fixed-column grid: height follows the cards.
    Object* p = Parent(7, {0, 0, 1000, 500});
    auto* rt = p->GetComponent<RectTransform>();
    // Anchored to both sides of the top edge with the pivot at the top, so a change of height
    // moves only the bottom edge. With a size delta of zero the width is that of the canvas.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta({0, 0});
    auto* grid = p->AddComponent<GridLayoutGroup>();
    grid->SetConstraint(GridConstraint::FixedColumnCount);
    grid->SetConstraintCount(3);
    grid->SetCellSize({300, 400});
    grid->SetSpacing({10, 20});
    grid->SetPadding({0, 0, 50, 50});
    auto* fitter = p->AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(FitMode::PreferredSize);
    Engine::Frame();
    // Seven cards in three columns need three rows: 100 + 1200 + 40 = 1340.
    EXPECT_NEAR(rt->Size().y, 100 + 3 * 400 + 2 * 20, 1e-3);
    EXPECT_NEAR(rt->CanvasRect().yMax(), 1920, 1e-3);  // grows downwards from the top
    // Card 6 stands alone in the third row, and its lower edge is the padding of 50 above the
    // bottom of the content.
    EXPECT_NEAR(ChildRect(p, 6).y, 1920 - 50 - 3 * 400 - 2 * 20, 1e-3);

    Object::Destroy(p->Child(6));
    // Six cards are left, which is two rows and 920 high. The fitter has to shrink the content as
    // well as grow it.
    Engine::RunFrames(2);
    EXPECT_NEAR(rt->Size().y, 100 + 2 * 400 + 20, 1e-3);

    // A text label sized to its text.
    Object* label = Ui::Create("Label", ScreenCanvas("Texts")->GetObject());
    auto* text = label->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("Hello");
    auto* tf = label->AddComponent<ContentSizeFitter>();
    tf->SetHorizontalFit(FitMode::PreferredSize);
    tf->SetVerticalFit(FitMode::PreferredSize);
    Engine::Frame();
    // Held by value before the text changes, so that the last check compares the longer text's
    // width with the old one.
    const Vec2 want = text->PreferredTextSize();
    EXPECT_NEAR(label->GetComponent<RectTransform>()->Size().x, want.x, 1e-3);
    EXPECT_NEAR(label->GetComponent<RectTransform>()->Size().y, want.y, 1e-3);
    text->SetText("Hello, world");
    Engine::Frame();
    EXPECT_GT(label->GetComponent<RectTransform>()->Size().x, want.x);
}

TEST_F(LayoutTest, AspectRatioFitterModes) {
    // The ratio is width to height. A width of 200 at 2 gives 100 high, and a height of 300 at 0.5
    // gives 150 wide. In 800x400, fitting takes the largest size that stays inside, 400x400 at
    // ratio 1, and enveloping the smallest that covers it, 800x800.
    struct Case { AspectMode mode; float ratio; Vec2 size; };
    // In a 800x400 parent, the element starts at 200x300.
    const Case cases[] = {
        {AspectMode::WidthControlsHeight, 2, {200, 100}},
        {AspectMode::HeightControlsWidth, 0.5f, {150, 300}},
        {AspectMode::FitInParent, 1, {400, 400}},
        {AspectMode::FitInParent, 4, {800, 200}},
        {AspectMode::EnvelopeParent, 1, {800, 800}},
        {AspectMode::EnvelopeParent, 4, {1600, 400}},
        {AspectMode::None, 3, {200, 300}},
    };
    Object* parent = Box(ScreenCanvas()->GetObject(), "Frame", {0, 0, 800, 400})->GetObject();
    Object* img = Ui::Create("Thumb", parent);
    auto* rt = img->GetComponent<RectTransform>();
    auto* fitter = img->AddComponent<AspectRatioFitter>();
    for (const Case& c : cases) {
        // A mode may write the size or the anchors, so both are put back for every case. With the
        // anchors together in one point the size delta is the size itself, and the None case
        // expects exactly that 200x300.
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta({200, 300});
        fitter->SetAspectMode(c.mode);
        fitter->SetAspectRatio(c.ratio);
        Engine::Frame();
        EXPECT_NEAR(rt->Size().x, c.size.x, 1e-3) << static_cast<int>(c.mode) << " " << c.ratio;
        EXPECT_NEAR(rt->Size().y, c.size.y, 1e-3) << static_cast<int>(c.mode) << " " << c.ratio;
    }
    // Fitted images stay centred in their parent.
    fitter->SetAspectMode(AspectMode::FitInParent);
    fitter->SetAspectRatio(1);
    Engine::Frame();
    // Half of the spare width lies on each side, (800 - 400) / 2 = 200, and the height fills the
    // parent.
    ExpectRect(rt->CanvasRect(), {200, 0, 400, 400});
    // A ratio that is not positive is refused instead of collapsing the image.
    fitter->SetAspectRatio(0);
    fitter->SetAspectRatio(-2);
    EXPECT_FLOAT_EQ(fitter->AspectRatio(), 1);
}

TEST_F(LayoutTest, ForceLayoutAppliesAtOnce) {
    Object* p = Parent(2, {0, 0, 500, 500});
    auto* grid = p->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({50, 60});
    EXPECT_NEAR(ChildRect(p, 1).width, 10, 1e-3);  // not laid out yet
    Ui::ForceLayout();
    // The second cell of the top row: x 50 after one cell, y 500 - 60 = 440. No frame ran in
    // between.
    ExpectRect(ChildRect(p, 1), {50, 440, 50, 60});
}

TEST_F(LayoutTest, WrappedTextsInAFittedListTakeTheNewWidthInTheSamePass) {
    Object* frame = Box(ScreenCanvas()->GetObject(), "Frame", {0, 0, 500, 1000})->GetObject();
    Object* list = Ui::Create("List", frame);
    auto* lrt = list->GetComponent<RectTransform>();
    // Stretched across the frame and hung from its top, so the list takes over the frame's width
    // while the fitter sets its height.
    lrt->SetAnchors({0, 1}, {1, 1});
    lrt->SetPivot({0.5f, 1});
    lrt->SetSizeDelta({0, 0});
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    // Keeps the rows at the height their text needs, since spare height shared out among them
    // would hide a wrong measurement.
    v->SetChildForceExpandHeight(false);
    list->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
    for (int i = 0; i < 2; ++i) {
        auto* t = Ui::Create("Row", list)->AddComponent<Text>();
        t->SetFontSize(20);
        t->SetText(std::string(50, 'x'));  // 500 units on one line (the estimate: half an em a letter)
    }
    Engine::Frame();
    // At 500 wide each text just fits on one line, and a line is 24 high at font size 20.
    EXPECT_NEAR(lrt->Size().y, 2 * 24, 1e-3);
    // Only the frame is changed. The texts must get their new width before their heights are asked
    // for: at 200 a line holds 20 letters, so 50 letters take 3 lines and the list needs 2 x 72 =
    // 144. Heights measured at the old width would leave it at 48 for this frame.
    frame->GetComponent<RectTransform>()->SetSizeDelta({200, 1000});
    Engine::Frame();
    EXPECT_NEAR(ChildRect(list, 0).width, 200, 1e-3);
    EXPECT_NEAR(lrt->Size().y, 2 * 3 * 24, 1e-3);  // three lines each, at once
}

// The pass lays out what changed: a card that changes is laid out alone, a grid that grows
// re-places its cards without laying out inside them, and a rectangle whose size changes
// takes everything stretched inside it along, however deep.
TEST_F(LayoutTest, OnlyWhatChangedIsLaidOutAgain) {
    Object* p = Parent(40, {0, 0, 1000, 500});
    auto* rt = p->GetComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, 0});
    auto* grid = p->AddComponent<GridLayoutGroup>();
    grid->SetConstraint(GridConstraint::FixedColumnCount);
    grid->SetConstraintCount(4);
    grid->SetCellSize({250, 100});
    p->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
    std::vector<PassCounter*> inside;
    // The content goes below the card and not below the grid, so the list being walked does not
    // change.
    for (Object* card : p->Children()) {
        Object* content = Ui::Create("Content", card);
        // Stretched, so that a new size of the card is a new size for its content; that is what
        // makes the counters run when the cells get wider.
        content->GetComponent<RectTransform>()->Stretch();
        inside.push_back(content->AddComponent<PassCounter>());
    }
    Engine::Frame();
    auto passes = [&] {
        std::vector<int> v;
        for (auto* c : inside) v.push_back(c->passes);
        return v;
    };
    const std::vector<int> before = passes();
    // The first layout must reach a card's content exactly once.
    ASSERT_EQ(before[7], 1);

    // One card's content changes: that one is laid out, no other.
    inside[7]->GetComponent<RectTransform>()->SetSizeDelta({-10, -10});
    Engine::Frame();
    // The expected counts are carried through the rest of the test: card 7 stays one ahead of the
    // others.
    std::vector<int> want = before;
    ++want[7];
    EXPECT_EQ(passes(), want);

    // A card more: the grid grows a row and places it; nothing inside the others runs.
    Object* added = Ui::Create("Card40", p);
    Engine::Frame();
    EXPECT_EQ(passes(), want);
    // 41 cards in four columns need an eleventh row, in which the new card is the first and the
    // only one.
    EXPECT_NEAR(rt->Size().y, 11 * 100, 1e-3);
    EXPECT_NEAR(added->GetComponent<RectTransform>()->CanvasRect().y, 1920 - 11 * 100, 1e-3);
    EXPECT_NEAR(ChildRect(p, 39).x, 750, 1e-3);
    // Card 39 ends the tenth row, in the fourth column, and stays there although the grid has
    // grown below it.
    EXPECT_NEAR(ChildRect(p, 39).y, 1920 - 10 * 100, 1e-3);

    // Wider cells: every card and what is stretched inside it follow.
    grid->SetCellSize({200, 100});
    Engine::Frame();
    for (size_t i = 0; i < inside.size(); ++i) {
        EXPECT_EQ(inside[i]->passes, want[i] + 1) << i;
        // Content 7 was made 10 smaller than its card before, and keeps that difference at the new
        // width.
        EXPECT_NEAR(inside[i]->GetComponent<RectTransform>()->CanvasRect().width, i == 7 ? 190 : 200, 1e-3) << i;
    }
    // Three cells of 200 lie to its left now, instead of three of 250.
    EXPECT_NEAR(ChildRect(p, 39).x, 600, 1e-3);
}

// A grid grown by a fitter, as the catalogue's is: after each change every cell is where a
// grid laid out from scratch puts it, its transform agrees with its rectangle, and only the
// cells from the first changed one on (and one moved by hand) are placed again.
TEST_F(LayoutTest, AGridPlacesOnlyTheCellsFromTheFirstChangeOn) {
    // Hanging from the top (growing moves no cell), or centred (growing moves every cell).
    for (float pivotY : {1.f, 0.5f}) {
        SCOPED_TRACE(pivotY);
        Object* p = Parent(40, {0, 0, 1000, 500});
        auto* rt = p->GetComponent<RectTransform>();
        rt->SetAnchors({0, 1}, {1, 1});
        rt->SetPivot({0.5f, pivotY});
        rt->SetSizeDelta({0, 0});
        auto* grid = p->AddComponent<GridLayoutGroup>();
        grid->SetConstraint(GridConstraint::FixedColumnCount);
        grid->SetConstraintCount(4);
        grid->SetCellSize({100, 50});
        grid->SetSpacing({10, 5});
        // Left 7 and top 3, two different numbers, so that padding taken from the wrong side shows
        // in the positions.
        grid->SetPadding({7, 0, 3, 0});
        p->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
        // Below a cell and not a cell itself; a later step changes it to show that the grid places
        // nothing for that.
        Object* inside = Ui::Create("Content", p->Child(8));
        Engine::Frame();

        // The check reads this by reference, so the step that sets three columns changes the
        // expected positions along with the grid.
        int columns = 4;
        auto check = [&](const std::string& step) {
            const Rect box = rt->CanvasRect();
            int k = 0;
            for (Object* cell : p->Children()) {
                // Hidden children and those about to be destroyed take no cell, so k counts cells
                // and can fall behind the place in the list.
                if (!cell->ActiveInHierarchy() || cell->IsDestroyPending()) continue;
                auto* c = cell->GetComponent<RectTransform>();
                // Worked from the grid's own edges, so it holds for both pivots. A cell step is
                // 100 + 10 = 110 across and 50 + 5 = 55 down: cell 5 of four columns is at the
                // left edge + 117, its lower edge 108 below the top.
                const Rect want{box.x + 7 + static_cast<float>(k % columns) * 110,
                                box.yMax() - 3 - static_cast<float>(k / columns) * 55 - 50, 100, 50};
                ExpectRect(c->CanvasRect(), want, step + ": cell " + std::to_string(k));
                // A cell that was not placed again must still have a transform that agrees with
                // its rectangle, above all when a centred grid grows and takes its cells along.
                EXPECT_NEAR(cell->localPosition.x, c->LocalPivotPosition().x, 1e-3) << step << ": cell " << k;
                EXPECT_NEAR(cell->localPosition.y, c->LocalPivotPosition().y, 1e-3) << step << ": cell " << k;
                ++k;
            }
        };
        check("first layout");
        struct Step {
            const char* name;
            std::function<void()> change;
            size_t placed;  // cells placed, once per axis
        };
        // The steps build on each other, so their order matters. Placing starts at the first cell
        // that changed and runs to the end, twice for the two axes: 45 cells with a new one at 20
        // give 45 - 20 = 25, and hiding cell 30 leaves 44 - 30 = 14. A cell moved by hand is
        // placed alone, while a forced layout or a new column count places all 43.
        const Step steps[] = {
            {"one appended", [&] { Ui::Create("A", p); }, 2},
            {"three appended", [&] { for (const char* n : {"B", "C", "D"}) Ui::Create(n, p); }, 6},
            {"one put in at 20", [&] { Ui::Create("E", p)->SetSiblingIndex(20); }, 2 * 25},  // 45 cells
            {"cell 30 hidden", [&] { p->Child(30)->SetActive(false); }, 2 * 14},              // 44 cells
            {"cell 10 to be destroyed", [&] { Object::Destroy(p->Child(10)); }, 2 * 33},      // 43 cells
            {"the object list catches up", [] {}, 0},
            {"cell 5 moved by hand", [&] { p->Child(5)->GetComponent<RectTransform>()->SetAnchoredPosition({13, 17}); }, 2},
            {"what is inside a cell changes", [&] { inside->GetComponent<RectTransform>()->SetSizeDelta({3, 4}); }, 0},
            {"a forced layout", [] { Ui::ForceLayout(); }, 2 * 43},
            {"three columns", [&] { grid->SetConstraintCount(columns = 3); }, 2 * 43},
        };
        for (const Step& step : steps) {
            // The counter runs on through all steps, so only its growth during this step is
            // compared.
            const size_t before = grid->CellsPlaced();
            step.change();
            Engine::Frame();
            EXPECT_EQ(grid->CellsPlaced() - before, step.placed) << step.name;
            check(step.name);
        }
        // Removes this grid at once, before the next pivot builds its own.
        Object::DestroyImmediate(p);
    }
}

TEST_F(LayoutTest, AChildSetToBeDestroyedLeavesItsPlaceInThatFrame) {
    Object* p = Parent(3, {0, 0, 300, 100});
    auto* grid = p->AddComponent<GridLayoutGroup>();
    grid->SetConstraint(GridConstraint::FixedRowCount);
    grid->SetConstraintCount(1);
    Engine::Frame();
    ASSERT_NEAR(ChildRect(p, 2).x, 200, 1e-3);
    // The pointer is taken first, as the index of this child changes once the destroyed one has
    // left the list.
    Object* last = p->Child(2);
    Object::Destroy(p->Child(1));
    Engine::Frame();
    // One frame is enough: the grid closes the gap as soon as the child is marked, so the last one
    // moves from 200 to 100.
    EXPECT_NEAR(last->GetComponent<RectTransform>()->CanvasRect().x, 100, 1e-3);
}

TEST_F(LayoutTest, SettingWhatARectangleAlreadyHasChangesNothing) {
    Canvas* canvas = ScreenCanvas();
    auto* rt = Box(canvas->GetObject(), "Box", {10, 20, 30, 40})->GetObject()->GetComponent<RectTransform>();
    Engine::Frame();
    // The setters below can only show that they leave the canvas alone if it is clean to begin
    // with.
    ASSERT_FALSE(canvas->IsLayoutDirty());
    rt->SetSizeDelta(rt->SizeDelta());
    rt->SetAnchoredPosition(rt->AnchoredPosition());
    rt->SetAnchors(rt->AnchorMin(), rt->AnchorMax());
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, rt->Size().x);
    rt->SetOffsetMin(rt->OffsetMin());
    EXPECT_FALSE(canvas->IsLayoutDirty());
    // One unit more than the present 30, to show that a real change does mark the canvas and the
    // checks above mean something.
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, 31);
    EXPECT_TRUE(canvas->IsLayoutDirty());
}

TEST_F(LayoutTest, AChildMovedToAnotherParentIsLaidOutThere) {
    Object* row = Parent(2, {0, 0, 300, 100});
    auto* grid = row->AddComponent<GridLayoutGroup>();
    grid->SetConstraint(GridConstraint::FixedRowCount);
    grid->SetConstraintCount(1);
    Object* other = Box(ScreenCanvas()->GetObject(), "Other", {500, 500, 200, 200})->GetObject();
    other->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});  // children's pivots sit elsewhere than in the row
    Object* inner = Ui::Create("Inner", row->Child(1));
    inner->GetComponent<RectTransform>()->Stretch();
    Engine::Frame();
    ASSERT_NEAR(ChildRect(row, 1).x, 100, 1e-3);
    Object* moved = row->Child(1);
    // The position relative to the row's pivot. It must differ afterwards, as a transform left
    // over from the old parent would draw the child in the wrong place.
    const float before = moved->localPosition.x;
    moved->SetParent(other);
    Engine::Frame();
    // Placed by nobody now: its left edge keeps 100 from the new parent's left edge, and its
    // transform says where its pivot is in the new parent.
    auto* rt = moved->GetComponent<RectTransform>();
    // The grid had put the child 100 from the row's left edge; in the new parent, which starts at
    // 500, the same distance gives 600.
    const float left = other->GetComponent<RectTransform>()->CanvasRect().x + 100;
    EXPECT_NEAR(rt->CanvasRect().x, left, 1e-3);
    EXPECT_NEAR(moved->localPosition.x, rt->LocalPivotPosition().x, 1e-3);
    EXPECT_NE(moved->localPosition.x, before);
    // The stretched child inside has to follow, although nothing was set on it.
    EXPECT_NEAR(inner->GetComponent<RectTransform>()->CanvasRect().x, left, 1e-3);
}
