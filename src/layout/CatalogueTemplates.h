#pragma once
// Templates of the catalogue filters, registered under these names (Template::Find):
//   "CategoryItem"  a tile of the category picker (root: CategoryItem)
//   "TagToggle"     a switch of the tag panel (root: TagToggle); also the panel's "All"
//                   switch, built in place with BuildTagToggle
// Both are themed by the brand (UI_Text, UI_Image) and laid out for the build's form factor
// when they are created.
namespace lv {

class Object;
class TagToggle;

inline constexpr const char* kCategoryItemTemplate = "CategoryItem";
inline constexpr const char* kTagToggleTemplate = "TagToggle";

void RegisterCategoryItemTemplate();
void RegisterTagToggleTemplate();
// Builds a tag switch into `root` (which gets a RectTransform if it has none).
TagToggle* BuildTagToggle(Object& root);

}  // namespace lv
