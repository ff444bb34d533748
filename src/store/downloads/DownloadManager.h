#pragma once
// The downloads screen: every catalogue video, music track and guide, and the tutorial, one
// row each, newest first, filtered by two groups of switches: the kind (videos, music tracks
// of one category, guides) and the status (updates, not stored, stored, all). The sync
// button opens the content-server sync pop-up. Rows are made again each time the screen is
// shown, one per frame, and their state is read back from the store after any pop-up closes
// (a sync changes the store behind the screen).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Experiences.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Template.h"
#include "shell/IBranded.h"

namespace lv {

class Button;
class CategoryPicker;
class DownloadableItem;
class Object;
class Toggle;

class DownloadManager : public Component, public IBranded {
public:
    using RowTest = std::function<bool(DownloadableItem&)>;

    // Set in the screen's template.
    Handle<Toggle> videosToggle, audiosToggle, guidesToggle;
    Handle<Toggle> updatesToggle, onlineToggle, localToggle, allToggle;
    Handle<CategoryPicker> categoryPicker;
    Template rowTemplate;     // root carries a DownloadableItem
    Handle<Object> list;      // the rows' parent (its parent is the scroll viewport)
    Handle<Object> noContent;  // shown when no row passes the filters
    Handle<Button> syncButton;
    Template syncPopupTemplate;  // root carries a CSSyncPopup

    // After each refiltering.
    Event<> OnFilterChange;

    const std::vector<Handle<DownloadableItem>>& Rows() const { return _rows; }
    const std::optional<std::string>& AudioTag() const { return _audioTag; }

    // Both filters on every row, then OnFilterChange.
    void UpdateFiltering();
    // Both filters on one row: shows or hides it; sets `any` when it is shown, and shows the
    // no-content notice exactly when `any` is false.
    void Filter(DownloadableItem& row, bool& any);
    // Binds one switch: switching it on hands `filter` to `setter` and refilters. Fires once
    // with the switch's state now, so the switches that start on set the filters.
    void SetUpFilter(std::function<void(RowTest)> setter, Toggle* toggle, RowTest filter);

    void Brand(const lv::Brand& brand) override;
    const std::string& BrandId() const { return _brandId; }

    // Reads every row's state back from the store and refilters.
    void Refresh();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Fill();
    void DestroyRows();
    void OnPanelSet(bool open);
    void ShowNotice(bool any);
    void SetUpCategories();

    std::vector<Handle<DownloadableItem>> _rows;
    RowTest _typeFilter = [](DownloadableItem&) { return false; };
    RowTest _statusFilter = [](DownloadableItem&) { return false; };
    std::optional<std::string> _audioTag;
    std::shared_ptr<const FbDatabase::Experiences> _catalogue;  // the rows point into it
    std::shared_ptr<const FbDatabase::Experiences> _pickerCatalogue;
    std::string _brandId;
    bool _fillAny = false;
    RoutineId _filling;
    int _generation = 0;
};

}  // namespace lv
