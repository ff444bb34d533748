#pragma once
// The main scene. Headset: a world-space menu ahead of the viewer with a tab bar (home,
// scenic, interactive, audio, downloads, settings, tutorial) and the side panel of picks to
// its left. Phone: one screen canvas with the experience selector, the panels the
// navigation state switches, and the bottom bar. Object paths (below the root "MainMenu"):
//   headset  Tabs/<Name>Tab, Panels/<Name>, SidePanel (its own root: "SidePanel")
//   phone    Panels/<Name>, Panels/Home/{ScenicButton,InteractiveButton,AudioButton}, BottomBar/…
//   catalogue screens (Panels/Scenic, Panels/Interactive)
//            Status, BackButton, TagButtons/TagButton, ItemPicker/Viewport/Grid/<item id>,
//            Categories/Viewport/Grid/<tag>, Tags/Done, Tags/All, Tags/Area/List/Viewport/Grid/<tag>,
//            Summary/{Video,Music,Guide}/…, Summary/PlayButton
namespace lv {

class Button;
class CategoryPicker;
class LeftPanel;
class Object;
class SceneConstructor;
class TagContainer;

inline constexpr const char* kVideoItemTemplate = "VideoItem";
inline constexpr const char* kAudioItemTemplate = "AudioItem";
inline constexpr const char* kSelectedItemTemplate = "SelectedItem";

void BuildMainScene();

// Where a titled panel's content starts below its top edge (under its title, and on a phone
// its back button).
float PanelContentTop();

// A catalogue screen on `panel` (which it fills): status line, back and filter buttons, the
// item grid, the category picker, the tag panel and the summary. `side` may be null.
// Needs the templates registered (RegisterContentItemTemplates and the filter templates).
SceneConstructor* BuildCatalogueScreen(Object* panel, bool interactive, bool vr, LeftPanel* side);

// Parts of a catalogue screen, filling `parent` (its "Categories" and "Tags"): the category
// picker, and the tag panel (hidden) that `showButton` opens.
CategoryPicker* BuildCategoryPicker(Object* parent);
TagContainer* BuildTagPanel(Object* parent, Button* showButton, bool vr);

// The item cards (root: ContentItem) and the side panel's frame (a caption and a "Slot"
// that takes one card).
void RegisterContentItemTemplates();

}  // namespace lv
