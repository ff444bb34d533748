/*
 * Opens and closes the status filter panel with two buttons, and closes it whenever the
 * DownloadManager reports a refiltering, so choosing a filter also puts the panel away. It listens
 * only while enabled.
 */
#include "store/downloads/MobileDownloadManager.h"

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "store/downloads/DownloadManager.h"

namespace lv {

void MobileDownloadManager::Awake() {
    if (Button* b = statusFiltersButton.Get()) b->onClick.AddListener([this] { SetStatusFilterPanel(true); });
    if (Button* b = hideButton.Get()) b->onClick.AddListener([this] { SetStatusFilterPanel(false); });
}

void MobileDownloadManager::OnEnable() {
    if (DownloadManager* m = manager.Get()) m->OnFilterChange.Add(this, &MobileDownloadManager::FiltersChanged);
}

void MobileDownloadManager::OnDisable() {
    if (DownloadManager* m = manager.Get()) m->OnFilterChange.Remove(this, &MobileDownloadManager::FiltersChanged);
}

// Runs after a category choice or a Refresh too, since both end in UpdateFiltering.
void MobileDownloadManager::FiltersChanged() { SetStatusFilterPanel(false); }

void MobileDownloadManager::SetStatusFilterPanel(bool shown) {
    if (Object* panel = statusFilterPanel.Get()) panel->SetActive(shown);
}

}  // namespace lv
