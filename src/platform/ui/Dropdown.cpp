/*
 * Keeps an index into a list of options, mirrors it into a caption, and builds the open list anew
 * on each opening. Show creates a blocker over the root canvas and, sorted above it, a list with
 * one button per option; their clicks come back to this component through handles. Hide removes
 * both and is reached from an item, the blocker, a second click or disabling.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"

namespace lv {

namespace {
// Above every ordinary canvas: the open list and the blocker behind it.
constexpr int kListOrder = 30000;

void OverrideSorting(Object* o, int order) {
    auto* c = o->AddComponent<Canvas>();
    c->overrideSorting = true;
    c->SetSortingOrder(order);
}
}  // namespace

void Dropdown::Set(int index, bool notify) {
    // An empty list is handled apart because clamp must not get the range 0 to -1. With three
    // options, 7 becomes 2 and -1 becomes 0.
    const int clamped = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (clamped == _value) {
        // No event for an unchanged index, but its option's text or image may have changed.
        RefreshShownValue();
        return;
    }
    _value = clamped;
    // The value and caption are up to date before listeners run.
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(_value);
}

std::string Dropdown::SelectedText() const {
    if (_value < 0 || _value >= static_cast<int>(options.size())) return {};
    return options[static_cast<size_t>(_value)].text;
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* t = captionText.Get()) t->SetText(SelectedText());
    if (Image* img = captionImage.Get()) {
        // The upper bound is checked because the public list can be shortened without touching the
        // index.
        TexturePtr tex = _value < static_cast<int>(options.size()) ? options[static_cast<size_t>(_value)].image : nullptr;
        img->texture = tex;
        img->SetEnabled(tex != nullptr);
    }
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable() || options.empty()) return;
    auto* rt = GetObject()->GetComponent<RectTransform>();
    Canvas* root = rt ? rt->RootCanvas() : nullptr;
    if (!root) return;

    // The blocker covers the whole canvas; a click on it closes the list.
    Object* blocker = Ui::Create("Blocker", root->GetObject());
    blocker->GetComponent<RectTransform>()->Stretch();
    // One below the list, so items win over the blocker where they overlap.
    OverrideSorting(blocker, kListOrder - 1);
    blocker->AddComponent<LayoutElement>()->ignoreLayout = true;  // whatever lays out the canvas
    // Invisible, but the raycast finds only graphics, so the blocker needs one to be clicked.
    blocker->AddComponent<Image>()->color = Color::Clear();
    blocker->AddComponent<Button>()->onClick.AddListener([self = Handle<Dropdown>(this)] {
        if (self) self->Hide();
    });
    _blocker = blocker;

    Object* list = Ui::Create("Dropdown List", GetObject());
    auto* lrt = list->GetComponent<RectTransform>();
    const float n = static_cast<float>(options.size());
    // Hangs from the bottom edge at the dropdown's width; three options of height 80 make it 240
    // high.
    lrt->SetAnchors({0, 0}, {1, 0});
    lrt->SetPivot({0.5f, 1});
    lrt->SetAnchoredPosition({0, 0});
    lrt->SetSizeDelta({0, n * itemHeight});
    OverrideSorting(list, kListOrder);
    list->AddComponent<LayoutElement>()->ignoreLayout = true;
    auto* listImage = list->AddComponent<Image>();
    listImage->color = listColor;
    listImage->cornerRadius = listCornerRadius;
    listImage->shadowSize = listCornerRadius;
    const float fontSize = captionText ? captionText->FontSize() : itemHeight / 2;
    for (size_t i = 0; i < options.size(); ++i) {
        Object* item = Ui::Create("Item " + std::to_string(i) + ": " + options[i].text, list);
        auto* irt = item->GetComponent<RectTransform>();
        irt->SetAnchors({0, 1}, {1, 1});
        irt->SetPivot({0.5f, 1});
        // Measured down from the list's top: item 2 at height 80 sits at -160.
        irt->SetAnchoredPosition({0, -static_cast<float>(i) * itemHeight});
        irt->SetSizeDelta({0, itemHeight});
        auto* itemImage = item->AddComponent<Image>();
        itemImage->color = static_cast<int>(i) == _value ? chosenColor : Color::Clear();
        const int index = static_cast<int>(i);
        item->AddComponent<Button>()->onClick.AddListener([self = Handle<Dropdown>(this), index] {
            if (!self) return;
            // Closed before the value changes, so a listener finds the list gone and may open it
            // again.
            self->Hide();
            self->SetValue(index);
        });
        Object* label = Ui::Create("Item Label", item);
        label->GetComponent<RectTransform>()->Stretch();
        label->GetComponent<RectTransform>()->SetOffsetMin({itemHeight / 4, 0});
        auto* t = label->AddComponent<Text>();
        t->SetText(options[i].text);
        t->SetFontSize(fontSize);
        t->color = itemTextColor;
        t->alignment = TextAnchor::MiddleLeft;
        t->raycastTarget = false;
    }
    _list = list;
}

void Dropdown::Hide() {
    // Off at once so that the next click falls through; freed at the end of the frame.
    for (Handle<Object>* h : {&_list, &_blocker})
        if (Object* o = h->Get()) {
            o->SetActive(false);
            Object::Destroy(o);
            // With the handle cleared, IsExpanded is false at once and Show can build a new list
            // in the same frame.
            h->Reset();
        }
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The blocker sits under the root canvas, not under this object, so it would stay behind
    // without this.
    Hide();
}

}  // namespace lv
