/*
 * Turns a list of tags into a grid of tiles. Repeated tags are dropped, the rest are paired with
 * their metadata where there is some, the cells are sized to the area, and the sorted entries go
 * to Repopulate, which sets up the tiles. A click passes through the tile to the caller's callback
 * and then hides the picker. SetUp does not show the picker; that takes a call to Show.
 */
#include "menus/CategoryPicker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/Experiences.h"
#include "menus/CategoryItem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/ChildList.h"

namespace lv {

namespace {
struct Entry {
    std::string tag;
    // Points into the experiences' TagDict, null for a tag without an entry. It is used only
    // during SetUp; the click callback copies what it needs.
    const FbDatabase::TagMeta* meta;
};
}  // namespace

void CategoryPicker::SetUp(const FbDatabase::Experiences& experiences, const std::vector<std::string>& tags,
                           ClickCallback clickCallback) {
    std::vector<Entry> entries;
    for (const std::string& tag : tags) {
        if (std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.tag == tag; })) {
            Log::Warning("category listed twice: {}", tag);
            continue;
        }
        const FbDatabase::TagMeta* meta = nullptr;
        if (experiences.TagDict)
            if (auto it = experiences.TagDict->find(tag); it != experiences.TagDict->end()) meta = &it->second;
        entries.push_back({tag, meta});
    }
    if (!grid) return;

    const int c = BrandManager::IsVR() ? Columns : ColumnsMobile;
    grid->SetConstraint(GridConstraint::FixedColumnCount);
    grid->SetConstraintCount(c);
    Ui::ForceLayout();
    const int n = static_cast<int>(entries.size());
    // An empty list would give zero rows to divide by.
    if (n > 0) {
        auto* parentRect = grid->GetRectTransform()->ParentRect();
        const Vec2 area = parentRect ? parentRect->Size() : grid->GetRectTransform()->Size();
        const RectOffset& pad = grid->Padding();
        // Rounded up so that a part-filled last row counts: 5 tiles in 2 columns make 3 rows, and
        // a height of 1200 without padding gives cells of 400. With 9 tiles there are 5 rows of
        // 240, which MinTileHeight lifts to 300, so the grid outgrows the area.
        const float rows = std::ceil(static_cast<float>(n) / static_cast<float>(c));
        grid->SetCellSize({area.x / static_cast<float>(c),
                           std::max((area.y - pad.top - pad.bottom) / rows, MinTileHeight)});
    }

    if (scroll) scroll->ScrollToTop();
    // Tags without metadata sort last, and equal orders keep the order of `tags` because the sort
    // is stable.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const float ka = a.meta ? a.meta->Order : std::numeric_limits<float>::max();
        const float kb = b.meta ? b.meta->Order : std::numeric_limits<float>::max();
        return ka < kb;
    });
    // A handle, because the click callback runs before Hide and may destroy the picker.
    const Handle<CategoryPicker> self(this);
    Repopulate<CategoryItem>(grid->GetObject(), itemTemplate, entries, [&](CategoryItem* item, const Entry& e) {
        if (!item) return;
        std::optional<std::string> thumb;
        if (e.meta) thumb = e.meta->ThumbnailUrl;
        const bool isAll = e.meta && e.meta->IsAll;
        item->SetUp(e.tag, thumb, [self, clickCallback, isAll, tag = e.tag] {
            if (clickCallback) clickCallback(isAll ? std::nullopt : std::optional<std::string>(tag));
            if (self) self->Hide();
        });
    });
}

void CategoryPicker::Show() { GetObject()->SetActive(true); }
void CategoryPicker::Hide() { GetObject()->SetActive(false); }

}  // namespace lv
