#pragma once
// The phone layout's part of the downloads screen: the status switches sit on a panel of
// their own that the status-filters button shows and its hide button hides; any refiltering
// (a switch chosen) hides it too.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Button;
class DownloadManager;
class Object;

class MobileDownloadManager : public Component {
public:
    // Set in the layout.
    Handle<DownloadManager> manager;
    Handle<Object> statusFilterPanel;
    Handle<Button> statusFiltersButton;
    Handle<Button> hideButton;

    void SetStatusFilterPanel(bool shown);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FiltersChanged();
};

}  // namespace lv
