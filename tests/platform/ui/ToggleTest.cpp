#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

using namespace lv;
using namespace lv::test;

namespace {
class ToggleTest : public UiTest {
protected:
    std::vector<std::string> log;
    Toggle* Make(Object* parent, const std::string& name, float x, ToggleGroup* group, bool on = false) {
        Image* img = Box(parent, name, {x, 0, 100, 100});
        auto* t = img->GetObject()->AddComponent<Toggle>();
        t->SetIsOnWithoutNotify(on);
        t->onValueChanged.AddListener([this, name](bool v) { log.push_back(name + (v ? "+" : "-")); });
        if (group) t->SetGroup(group);
        return t;
    }
};
}  // namespace

TEST_F(ToggleTest, ClickFlipsAndWithoutNotifyIsSilent) {
    Object* root = ScreenCanvas()->GetObject();
    Toggle* t = Make(root, "Loop", 0, nullptr);
    Image* check = Box(t->GetObject(), "Check", {10, 10, 80, 80});
    check->raycastTarget = false;
    t->graphic = check;
    t->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check->Enabled());
    ASSERT_TRUE(Ui::Click(t->GetObject()));
    EXPECT_TRUE(t->IsOn());
    EXPECT_TRUE(check->Enabled());
    ASSERT_TRUE(Ui::Click(t->GetObject()));
    EXPECT_EQ(log, (std::vector<std::string>{"Loop+", "Loop-"}));
    t->SetIsOnWithoutNotify(true);
    t->SetIsOn(true);  // no change, no event
    t->interactable = false;
    Ui::Click(t->GetObject());
    EXPECT_TRUE(t->IsOn());
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ToggleTest, GroupKeepsJoinOrderAndOneOn) {
    Object* root = ScreenCanvas()->GetObject();
    auto* group = root->AddComponent<ToggleGroup>();
    Toggle* c = Make(root, "C", 200, group);
    Toggle* a = Make(root, "A", 0, group);
    Toggle* b = Make(root, "B", 100, group);
    EXPECT_EQ(group->Toggles(), (std::vector<Toggle*>{c, a, b}));  // join order, not sibling order
    Engine::Frame();  // the group starts: with no switch-off, the first member is turned on
    EXPECT_TRUE(c->IsOn());
    EXPECT_EQ(log, (std::vector<std::string>{"C+"}));

    log.clear();
    ASSERT_TRUE(Ui::Click(b->GetObject()));
    EXPECT_EQ(log, (std::vector<std::string>{"C-", "B+"}));  // the others hear first
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{b}));

    // The one that is on cannot be switched off, and nobody hears about it.
    log.clear();
    ASSERT_TRUE(Ui::Click(b->GetObject()));
    EXPECT_TRUE(b->IsOn());
    EXPECT_TRUE(log.empty());
    b->SetIsOn(false);
    EXPECT_TRUE(b->IsOn());

    group->allowSwitchOff = true;
    ASSERT_TRUE(Ui::Click(b->GetObject()));
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(group->GetFirstActiveToggle(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"B-"}));

    // Without notify, the others go off silently.
    log.clear();
    a->SetIsOnWithoutNotify(true);
    c->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(a->IsOn());
    EXPECT_TRUE(log.empty());

    // A member that is disabled leaves; enabled again, it joins at the end.
    a->SetEnabled(false);
    EXPECT_EQ(group->Toggles(), (std::vector<Toggle*>{c, b}));
    a->SetEnabled(true);
    EXPECT_EQ(group->Toggles(), (std::vector<Toggle*>{c, b, a}));
    Object::DestroyImmediate(b->GetObject());
    EXPECT_EQ(group->Toggles(), (std::vector<Toggle*>{c, a}));

    // Joining while on turns the others off.
    log.clear();
    Toggle* d = Make(root, "D", 300, nullptr, true);
    d->SetGroup(group);
    EXPECT_FALSE(c->IsOn());
    EXPECT_EQ(log, (std::vector<std::string>{"C-"}));
    group->SetAllTogglesOff(false);
    EXPECT_FALSE(d->IsOn());
}
