/*
 * Fills item cards and tracks their selection. SetUp points the card at its record, starts the
 * thumbnail request and hooks up the button; SetUpSelectable goes through it with a callback that
 * flips the marker on each press. The marker's active flag is the only store of the selection, so
 * switching the marker changes what Selected reports.
 */
#include "menus/ContentItem.h"

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Text.h"
#include "store/RatioImage.h"
#include "store/ContentThumbnail.h"

namespace lv {

namespace {
void Show(const Handle<Object>& o, bool on) {
    if (Object* obj = o.Get()) obj->SetActive(on);
}
}  // namespace

void ContentItem::GetThumbnail(const FbDatabase::Content& item, Entity* owner, Handle<AspectRatioImage> target,
                               std::function<void()> done) {
    // The image may be gone when the texture arrives; `done` runs either way.
    FbDatabase::GetThumbnail(item, owner, [target, done = std::move(done)](TexturePtr texture) {
        if (AspectRatioImage* image = target.Get()) image->SetTexture(std::move(texture));
        if (done) done();
    });
}

void ContentItem::SetUp(const FbDatabase::Content& item, std::function<void()> onClick) {
    // Only the address is kept, so the record must stay in place for as long as the card uses it.
    content = &item;
    // Cards are named after their item, so that a path finds them.
    GetObject()->SetName(item.Id.value_or(item.Title.value_or("Item")));
    if (Text* t = nameText.Get()) t->SetText(item.Title.value_or(""));
    // Shown before the request, so that a texture delivered at once still leaves the indicator
    // hidden.
    Show(loadingIndicator, true);
    const Handle<Object> loading = loadingIndicator;
    GetThumbnail(item, this, thumbnail, [loading] { Show(loading, false); });
    if (Button* b = button.Get(); b && onClick) b->onClick.AddListener(std::move(onClick));
    Show(preview, false);
}

void ContentItem::SetUpSelectable(const FbDatabase::Content& item, bool isSelected, std::function<void(bool)> onSelect) {
    Show(buttonIcon, false);
    Show(selectedMarker, isSelected);
    const Handle<ContentItem> self(this);
    SetUp(item, [self, onSelect = std::move(onSelect)] {
        if (!self) return;
        // The marker changes before `onSelect` runs, so a callback that asks Selected sees the new
        // state.
        const bool now = !self->Selected();
        Show(self->selectedMarker, now);
        if (onSelect) onSelect(now);
    });
}

bool ContentItem::Selected() const {
    const Object* o = selectedMarker.Get();
    return o && o->ActiveSelf();
}

// Children without a ContentItem are passed over, and a null grid gives an empty list.
std::vector<ContentItem*> ContentItem::CardsOf(const GridLayoutGroup* grid) {
    std::vector<ContentItem*> out;
    if (grid)
        for (Object* child : grid->GetObject()->Children())
            if (!child->IsDestroyPending())
                if (auto* c = child->GetComponent<ContentItem>()) out.push_back(c);
    return out;
}

}  // namespace lv
