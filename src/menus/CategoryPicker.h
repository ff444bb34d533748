#pragma once
// The full-screen grid of category tiles shown before a list: one tile per tag, ordered by
// the tag's description; choosing one picks that category and hides the picker.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Template.h"

namespace lv {

namespace FbDatabase { struct Experiences; }
class GridLayoutGroup;
class ScrollRect;

class CategoryPicker : public Component {
public:
    // The tag name of the chosen tile, or none for a tile that stands for all tags.
    using ClickCallback = std::function<void(std::optional<std::string>)>;

    static constexpr int Columns = 2;        // headset
    static constexpr int ColumnsMobile = 1;  // phone
    static constexpr float MinTileHeight = 300;

    // Set in the layout.
    Handle<ScrollRect> scroll;
    Handle<GridLayoutGroup> grid;
    Template itemTemplate;  // root carries a CategoryItem

    // `tags` should be distinct; a repeated name gets one tile (the first).
    void SetUp(const FbDatabase::Experiences& experiences, const std::vector<std::string>& tags,
               ClickCallback clickCallback);
    void Show();
    void Hide();
};

}  // namespace lv
