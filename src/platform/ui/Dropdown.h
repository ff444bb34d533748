#pragma once
// A drop-down: a list of option texts, the index of the chosen one, and a caption that shows
// the chosen option's text. Clicking it opens the list over everything (with a blocker that
// closes it); clicking an item chooses it.
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/image/Texture.h"
#include "platform/ui/Selectable.h"

namespace lv {

class Text;
class Image;

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        TexturePtr image;
    };
    // Call RefreshShownValue after changing the list directly.
    std::vector<OptionData> options;
    Handle<Text> captionText;
    Handle<Image> captionImage;
    Listeners<int> onValueChanged;
    // Height of one item of the open list, in layout units.
    float itemHeight = 80;
    // The open list's look (a layout sets them from its theme).
    Color listColor = Color::White();
    Color chosenColor{0.85f, 0.85f, 0.85f, 1};
    Color itemTextColor = Color::Black();
    float listCornerRadius = 0;

    int Value() const { return _value; }
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    // The chosen option's text ("" without options).
    std::string SelectedText() const;
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();

    bool IsExpanded() const { return _list.Alive(); }
    // The open list ("Dropdown List" below this object, items "Item i: text"), or null.
    Object* List() const { return _list.Get(); }
    void Show();
    void Hide();

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnEnable() override {
        Selectable::OnEnable();
        RefreshShownValue();
    }
    void OnDisable() override;

private:
    void Set(int index, bool notify);
    int _value = 0;
    Handle<Object> _list, _blocker;
};

}  // namespace lv
