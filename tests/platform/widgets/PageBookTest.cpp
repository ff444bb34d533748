/*
 * Runs a book of two hinged leaves, a cover and a turning page, through opening, page turns and
 * being hidden midway. Simulated time advances in steps of 0.02 s, so each test calls the book,
 * runs for a span taken from its own durations plus a small margin, and looks at the state and at
 * which faces are active.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/widgets/PageBook.h"

namespace lv {
namespace {

class PageBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(0.02f);
        // Holds back the start of the components until SetUp returns, so the book starts with both
        // leaves filled in although it is added before they exist.
        BuildScope scope;
        Object* root = Object::Create("Book");
        book = root->AddComponent<PageBook>();
        for (auto [leaf, name] : {std::pair{&book->_cover, "Cover"}, std::pair{&book->_turningLeaf, "Leaf"}}) {
            Object* pivot = Object::Create(name, root);
            Object* front = Object::Create("Front", pivot);
            front->localPosition = {0.2f, 0, 0};
            Object* back = Object::Create("Back", pivot);
            back->localPosition = {0.2f, 0, 0};
            *leaf = {Handle<Object>(pivot), Handle<Object>(front), Handle<Object>(back)};
        }
    }
    void TearDown() override { Engine::Reset(); }

    // Where the leaf's page centre is, in the book's space.
    static Vec3 Centre(const PageBook::Leaf& leaf) { return leaf.pivot->localRotation * leaf.front->localPosition; }
    // Also false when both faces are active, so a false result does not by itself prove that the
    // back is shown alone.
    static bool FrontShown(const PageBook::Leaf& leaf) { return leaf.front->ActiveSelf() && !leaf.back->ActiveSelf(); }

    PageBook* book = nullptr;
};

TEST_F(PageBookTest, TheCoverTurnsTowardTheViewerAndOverToTheLeft) {
    Engine::Frame();
    EXPECT_EQ(book->GetState(), PageBook::State::Closed);
    EXPECT_TRUE(FrontShown(book->_cover));
    EXPECT_NEAR(Centre(book->_cover).x, 0.2f, 1e-4);
    book->Open();
    Engine::RunFor(PageBook::OpenSeconds / 2);
    EXPECT_EQ(book->GetState(), PageBook::State::Opening);
    // Half-way the cover stands up between the book and the viewer (who looks along +z).
    EXPECT_LT(Centre(book->_cover).z, -0.1f);
    Engine::RunFor(PageBook::OpenSeconds / 2 + 0.1);
    EXPECT_TRUE(book->IsOpen());
    EXPECT_NEAR(Centre(book->_cover).x, -0.2f, 1e-3);
    EXPECT_FALSE(FrontShown(book->_cover)) << "the inside of the cover faces the viewer";
    book->Open();  // open already: nothing
    EXPECT_TRUE(book->IsOpen());
}

TEST_F(PageBookTest, PagesTurnOnlyInAnOpenBookOneAfterAnother) {
    Engine::Frame();
    book->NextPage();
    EXPECT_EQ(book->Page(), 0) << "a closed book has no page to turn";
    EXPECT_FALSE(book->_turningLeaf.pivot->ActiveSelf());
    book->Open();
    book->NextPage();  // while opening: turns once open
    book->NextPage();
    // The page number counts requests at once, before either leaf has turned.
    EXPECT_EQ(book->Page(), 2);
    Engine::RunFor(PageBook::OpenSeconds + 0.1);
    EXPECT_TRUE(book->IsTurning());
    EXPECT_TRUE(book->_turningLeaf.pivot->ActiveSelf());
    // Long enough for both waiting turns, one after the other.
    Engine::RunFor(PageBook::TurnSeconds * 2 + 0.2);
    EXPECT_FALSE(book->IsTurning());
    EXPECT_FALSE(book->_turningLeaf.pivot->ActiveSelf()) << "the turned leaf lies under the new page";
}

TEST_F(PageBookTest, HiddenWhileOpeningItIsOpenWhenShownAgain) {
    Engine::Frame();
    book->Open();
    book->NextPage();
    Engine::RunFor(0.3);
    book->GetObject()->SetActive(false);
    book->GetObject()->SetActive(true);
    // No frame runs in between, so hiding and showing must finish the opening by themselves and
    // drop the waiting turn.
    EXPECT_TRUE(book->IsOpen());
    EXPECT_FALSE(book->IsTurning());
    book->NextPage();
    Engine::RunFor(PageBook::TurnSeconds + 0.1);
    // The dropped turn still counted as page 1, so this one leads to page 2, and the time for a
    // single turn is enough.
    EXPECT_EQ(book->Page(), 2);
    EXPECT_FALSE(book->IsTurning());
}

}  // namespace
}  // namespace lv
