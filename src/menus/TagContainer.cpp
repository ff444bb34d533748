/*
 * Keeps the tag map and its switches in step and reports changes. SetUp replaces the map, the
 * callback and the switches. Afterwards a press on a tag's switch goes through OnTagToggled and
 * one on "All" through OnAllToggled; both write the map before calling onTagChange, so the
 * callback reads the new state with TagsOn. Show and Hide work the fade group and swap the show
 * button out and in.
 */
#include "menus/TagContainer.h"

#include "menus/TagToggle.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"

namespace lv {

void TagContainer::Awake() {
    // The listeners hold a handle rather than this, so a call after the container is destroyed
    // does nothing.
    const Handle<TagContainer> self(this);
    if (showButton) showButton->onClick.AddListener([self] { if (self) self->Show(); });
    if (hideButton) hideButton->onClick.AddListener([self] { if (self) self->Hide(); });
    if (allToggle) allToggle->SetUp("All", false, [self](bool value) { if (self) self->OnAllToggled(value); });
}

bool TagContainer::AllOn() const {
    for (const auto& [tag, on] : tags)
        if (!on) return false;
    return true;  // also for no tags at all
}

void TagContainer::OnAllToggled(bool value) {
    // ManuallySet does not call OnTagToggled, so onTagChange runs once for the whole change, not
    // once per tag.
    for (auto& [tag, toggle] : tagToggles)
        if (toggle) toggle->ManuallySet(value);
    for (auto& [tag, toggle] : tagToggles) tags.insert_or_assign(tag, value);
    if (onTagChange) onTagChange();
}

void TagContainer::OnTagToggled(const std::string& tag, bool value) {
    tags.insert_or_assign(tag, value);
    // Turning one tag off clears "All"; turning the last missing one on sets it, without running
    // OnAllToggled.
    if (allToggle) allToggle->ManuallySet(value && AllOn());
    if (onTagChange) onTagChange();
}

void TagContainer::SetUp(TagMap newTags, std::function<void()> tagCallback) {
    tags = std::move(newTags);
    onTagChange = std::move(tagCallback);
    tagToggles.clear();
    if (allToggle) allToggle->ManuallySet(AllOn());
    if (!grid) return;
    Object* parent = grid->GetObject();
    // The "All" switch carries a TagToggle too, so it would be destroyed with the old switches if
    // it sat under this parent.
    const Object* allObject = allToggle ? allToggle->GetObject() : nullptr;
    for (Object* child : parent->Children())
        if (child != allObject && child->GetComponent<TagToggle>()) Object::Destroy(child);
    const Handle<TagContainer> self(this);
    for (const auto& [tag, on] : tags) {
        Object* obj = toggleTemplate.Instantiate(parent);
        auto* toggle = obj ? obj->GetComponent<TagToggle>() : nullptr;
        if (!toggle) continue;
        // Before whatever the layout keeps after the switches. Old switches still count as
        // children until the end of the frame, so they are skipped, not counted.
        for (Object* child : parent->Children()) {
            if (child != obj && !child->IsDestroyPending() && !child->GetComponent<TagToggle>()) {
                obj->SetSiblingIndex(child->SiblingIndex());
                break;
            }
        }
        tagToggles.insert_or_assign(tag, Handle<TagToggle>(toggle));
        toggle->SetUp(tag, on, [self, name = tag](bool value) { if (self) self->OnTagToggled(name, value); });
    }
}

void TagContainer::Show() {
    if (showButton) showButton->GetObject()->SetActive(false);
    // Brings the rectangles up to date first, since the cell width is taken from them.
    Ui::ForceLayout();
    if (grid) {
        const int c = BrandManager::IsVR() ? Columns : ColumnsMobile;
        grid->SetConstraint(GridConstraint::FixedColumnCount);
        grid->SetConstraintCount(c);
        const float width = activeArea ? activeArea->Size().x : grid->GetRectTransform()->Size().x;
        // With width 800, 2 columns and spacing 20, a switch gets 800 / 2 - 20 = 380; a single
        // column gets the full width.
        grid->SetCellSize({width / static_cast<float>(c) - grid->Spacing().x * static_cast<float>(c - 1),
                           grid->CellSize().y});
    }
    if (fadeGroup) fadeGroup->Set(1, true);
}

void TagContainer::Hide() {
    if (showButton) showButton->GetObject()->SetActive(true);
    if (fadeGroup) fadeGroup->Set(0, false);
}

bool TagContainer::IsShown() const { return fadeGroup && fadeGroup->interactable && fadeGroup->blocksRaycasts; }

std::vector<std::string> TagContainer::TagsOn() const {
    std::vector<std::string> on;
    for (const auto& [tag, value] : tags)
        if (value) on.push_back(tag);
    return on;
}

}  // namespace lv
