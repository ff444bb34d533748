#pragma once
// The downloads screen (headset tab and phone panel), its row template and the
// content-server sync pop-up, registered under these names (Template::Find):
//   "DownloadableItem"  a row of the list (root: DownloadableItem)
//   "CSSyncPopUp"       the sync pop-up (root: CSSyncPopup)
namespace lv {

class DownloadManager;
class Object;

inline constexpr const char* kDownloadableItemTemplate = "DownloadableItem";
inline constexpr const char* kCSSyncPopupTemplate = "CSSyncPopUp";

void RegisterDownloadableItemTemplate();
void RegisterCSSyncPopupTemplate();

// Fills a titled panel of the main scene (below its title) with the downloads screen of the
// build's form factor.
DownloadManager* BuildDownloadsScreen(Object* panel);

}  // namespace lv
