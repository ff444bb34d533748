#pragma once
// The tag panel over a list: one switch per tag plus an "All" switch, for widening or
// narrowing the current choice. The screen gives the tag map and reads it back (TagsOn).
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Template.h"
#include "platform/json/OrderedMap.h"

namespace lv {

class Button;
class CanvasGroup;
class GridLayoutGroup;
class RectTransform;
class TagToggle;

class TagContainer : public Component {
public:
    using TagMap = OrderedMap<std::string, bool>;

    static constexpr int Columns = 2;        // headset
    static constexpr int ColumnsMobile = 1;  // phone

    // Set in the layout.
    Handle<Button> showButton;
    Handle<Button> hideButton;
    Handle<CanvasGroup> fadeGroup;
    Handle<RectTransform> activeArea;  // its width sets the switch width
    Handle<GridLayoutGroup> grid;
    Template toggleTemplate;           // root carries a TagToggle
    Handle<TagToggle> allToggle;       // part of the layout, not of the grid

    // Tag name → on, in the screen's order; changed in place by the switches.
    TagMap tags;
    OrderedMap<std::string, Handle<TagToggle>> tagToggles;
    std::function<void()> onTagChange;

    void SetUp(TagMap tags, std::function<void()> tagCallback);
    void Show();
    void Hide();
    // True while the panel takes input.
    bool IsShown() const;
    std::vector<std::string> TagsOn() const;

protected:
    void Awake() override;

private:
    void OnAllToggled(bool value);
    void OnTagToggled(const std::string& tag, bool value);
    bool AllOn() const;
};

}  // namespace lv
