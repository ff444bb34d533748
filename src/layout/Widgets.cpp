/*
 * Creates the interface's building blocks in code: a function here typically makes an object under
 * a parent, adds and wires its components, and returns the part that the caller goes on to place
 * or listen to. Dimensions come from Metrics(), which differs between headset and phone. Colours
 * take two routes: UI_Image and UI_Text carry a theme colour type for the theming pass, while
 * surfaces, icons and state layers get a fixed colour when built. Controls show hover and press
 * through a target graphic, either their own face or a separate layer, and StateLook finishes that
 * set-up once the colours are in place.
 */
#include "layout/Widgets.h"

#include <algorithm>
#include <cmath>

#include "menus/GazeScrollArrows.h"
#include "menus/HoverToScroll.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "shell/BrandManager.h"
#include "shell/UI_Image.h"
#include "shell/UI_Text.h"
#include "store/RatioImage.h"

namespace lv::widgets {

using UiConfiguration::FontType;
using UiConfiguration::ImageType;
using UiConfiguration::SizeType;

namespace {

// How long a control's state colour takes to blend into the next.
constexpr float kFade = 0.12f;
// Hover and press opacities of a state layer.
constexpr float kHover = 0.10f, kPress = 0.22f;
// Opacity of a control that is switched off.
constexpr float kDisabledAlpha = 0.38f;

// A theme colour (the UI model's default colour when the theme has none).
Color Theme(ColorType t) { return BrandManager::CurrentUIConfig().ColorOf(t).value_or(Color{}); }

// The result is made opaque whatever alpha the theme colours have, so a surface mixed this way
// does not let what is behind show through. From black to white with t 0.08 it gives a grey of
// 0.08.
Color Mix(Color a, Color b, float t) {
    Color c = Color::Lerp(a, b, t);
    c.a = 1;
    return c;
}

// Relative luminance (sRGB), for choosing a readable text colour.
float Luminance(Color c) {
    // Undoes the sRGB curve before weighting: small values lie on its straight part, the others on
    // the power part. White gives 1 and black 0; alpha plays no part.
    auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// The order of the two colours does not matter. Equal colours give 1, black and white give 1.05 /
// 0.05 = 21, and the added 0.05 keeps the divisor above zero for black.
float Contrast(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Leaves the colour itself to UI_Image and sets only its type and alpha. With `selectable` the
// branding runs at once, so the control's target graphic should be set before the call, as
// AccentFace does.
void Themed(Image* image, ColorType color, float alpha = 1, bool selectable = false) {
    auto* themed = image->GetObject()->AddComponent<UI_Image>();
    themed->colorType = color;
    themed->colorAlpha = alpha;
    if (selectable) {
        themed->imageType = ImageType::selectable;
        themed->Brand(BrandManager::SelectedBrand());  // the control exists now: tint it
    }
}

struct StyleSpec {
    SizeType size;
    FontType font;
};
// Body and Label share a size and differ in weight; the default branch serves Caption.
StyleSpec SpecOf(Style s) {
    switch (s) {
        case Style::Display: return {SizeType::extraLarge, FontType::robotoBold};
        case Style::Title: return {SizeType::Large, FontType::robotoBold};
        case Style::Body: return {SizeType::Medium, FontType::robotoRegular};
        case Style::Label: return {SizeType::Medium, FontType::robotoBold};
        default: return {SizeType::Small, FontType::robotoRegular};
    }
}

// The theme's size for a style when it has one, else a size of the same rank.
float SizeOf(Style s) {
    if (auto size = BrandManager::CurrentUIConfig().TextSizeOf(SpecOf(s).size)) return static_cast<float>(*size);
    static constexpr float kFallback[] = {56, 44, 34, 34, 26};
    // Indexed by the numeric value of the style, so the table has to follow the order of the enum,
    // and a further style needs a further entry or the read goes past the end.
    return kFallback[static_cast<int>(s)];
}

// How a control shows its state: colours that blend, and the whole control faded while it
// is switched off (a face keeps its colour then, so hover or a finger on it changes nothing).
void StateLook(Selectable* s) {
    // Call it after the control's colours are set, since it copies the normal colour into the
    // disabled one. A block whose normal colour is fully clear keeps its own disabled colour.
    s->fadeDuration = kFade;
    s->disabledAlpha = kDisabledAlpha;
    if (s->colors.normal.a > 0) s->colors.disabled = s->colors.normal;
}

// A decoration (state layer, edge) fills its control, outside the control's row layout.
void Decoration(Object* o) { Unarranged(o); }

// A ring along the control's edge in a theme colour ("Edge").
void Edge(Object* control, float radius, ColorType color, float alpha) {
    Object* edge = Group(control, "Edge");
    Decoration(edge);
    auto* ring = edge->AddComponent<Image>();
    ring->cornerRadius = radius;
    ring->outlineWidth = 3;
    // The ring covers the whole control, so it must not take the pointer from what lies under it.
    ring->raycastTarget = false;
    Themed(ring, color, alpha);
}

// The content of a control: icon then caption, centred together by a row on the control
// itself, which then asks for room for both (at least `minWidth`).
Text* ButtonContent(Object* control, const std::string& caption, std::optional<Icon> icon, ColorType color) {
    auto* row = control->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(Space(1.5f));
    row->SetChildAlignment(TextAnchor::MiddleCenter);
    row->SetChildControlWidth(true);
    row->SetChildControlHeight(true);
    // The children keep their own widths, so the spare room stays outside the pair and the pair is
    // centred. Forcing the width would pull icon and caption apart.
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(true);
    row->SetPadding({Space(3), Space(3), 0, 0});
    // Children in reading order for scripts (caption first), the icon drawn before it.
    row->SetReverseArrangement(true);
    Text* text = Label(control, "Text", caption, Style::Label, TextAnchor::MiddleCenter, color);
    // On one line the caption asks the row for its full width; wrapped, it could ask for less and
    // break into lines.
    text->wrap = false;
    if (icon) {
        Text* glyph = IconGlyph(control, "Icon", *icon, Metrics().icon, color);
        // Gives the glyph a fixed width that does not grow, so the row reserves the same room
        // whichever icon is shown.
        Prefer(glyph->GetObject(), Metrics().icon);
    }
    return text;
}

// Icon above caption (tabs, bar buttons): the caption first among the children.
void StackedContent(Object* control, const std::string& caption, Icon icon) {
    Text* text = Label(control, "Text", caption, Style::Caption, TextAnchor::MiddleCenter);
    text->SetFontStyle(FontStyle::Bold);
    // Label recorded the regular font that goes with Caption. The theme component has to say bold
    // as well as the text, or theming could bring the regular weight back.
    text->GetObject()->GetComponent<UI_Text>()->fontType = FontType::robotoBold;
    text->wrap = false;
    // The control is split at 45% of its height: the caption below, the icon above, each kept off
    // the outer edge by a small inset.
    Place(text, {0, 0}, {1, 0.45f}, {0, Space(1), 0, 0});
    Text* glyph = IconGlyph(control, "Icon", icon, Metrics().icon);
    Place(glyph, {0, 0.45f}, {1, 1}, {0, 0, 0, -Space(1)});
}

}  // namespace

// --- Sizes and colours ---

const Sizes& Metrics() {
    // Headset: panels of 1000–1600 units seen from 2–2.5 m; phone: a 1080-unit-wide screen.
    static constexpr Sizes kVR{88, 300, 40, 56, 20, 32, 48, 24, 40, 24};
    static constexpr Sizes kPhone{136, 440, 56, 80, 28, 44, 56, 32, 48, 32};
    // The choice is made on each call, but widgets copy the numbers while they are built and do
    // not follow a later change. The returned reference stays valid, as both tables are static.
    return BrandManager::IsVR() ? kVR : kPhone;
}

// Higher surfaces are lighter: 8, 12 or 16 percent of the light colour mixed into the dark one.
// Screen and Panel take the default branch and get the dark colour unmixed, with the alpha the
// theme gives it.
Color SurfaceColor(Surface s) {
    const Color dark = Theme(ColorType::dark), light = Theme(ColorType::light);
    switch (s) {
        case Surface::Raised: return Mix(dark, light, 0.08f);
        case Surface::Dialog: return Mix(dark, light, 0.12f);
        case Surface::Field: return Mix(dark, light, 0.16f);
        default: return dark;
    }
}

Color ThemeColor(ColorType c, float alpha) {
    Color color = Theme(c);
    // Scales the theme's own alpha instead of replacing it: a colour at 0.5 asked for at 0.25 ends
    // at 0.125.
    color.a *= alpha;
    return color;
}

// Picks whichever of the theme's light and dark colours stands out more on the background. If they
// are white and black, a white background compares 1 with 21 and gives dark; a tie gives light.
ColorType OnColor(ColorType background) {
    const Color bg = Theme(background);
    return Contrast(bg, Theme(ColorType::light)) >= Contrast(bg, Theme(ColorType::dark)) ? ColorType::light
                                                                                          : ColorType::dark;
}

// --- Placing ---

void Place(Object* obj, Vec2 min, Vec2 max, Edges e) {
    auto* rt = Ui::RectOf(obj);
    // Offsets are measured from the anchors, so these come first. With anchors {0, 0} and {1, 1},
    // edges {10, 0, -10, 0} leave 80 of a parent 100 wide: right and top are negative to move
    // inwards. With min equal to max the edges are the box itself around that point.
    rt->SetAnchors(min, max);
    rt->SetOffsetMin({e.left, e.bottom});
    rt->SetOffsetMax({e.right, e.top});
}


// Meant for anchors that coincide; on stretched anchors the size would add to the parent's.
// Centred({760, 120}, {0, 80}) gives left -380, bottom 20, right 380, top 140.
Edges Centred(Vec2 size, Vec2 at) { return {at.x - size.x / 2, at.y - size.y / 2, at.x + size.x / 2, at.y + size.y / 2}; }

Object* Group(Object* parent, const std::string& name, Vec2 min, Vec2 max, Edges offsets) {
    Object* o = Ui::Create(name, parent);
    Place(o, min, max, offsets);
    return o;
}

// Returns the common base of the two layout groups, so a caller can set padding or order without
// caring about the direction.
HorizontalOrVerticalLayoutGroup* Arrange(Object* obj, bool vertical, float spacing, bool expand) {
    HorizontalOrVerticalLayoutGroup* layout = nullptr;
    if (vertical) layout = obj->AddComponent<VerticalLayoutGroup>();
    else layout = obj->AddComponent<HorizontalLayoutGroup>();
    layout->SetSpacing(spacing);
    layout->SetChildAlignment(TextAnchor::MiddleCenter);
    layout->SetChildControlWidth(true);
    layout->SetChildControlHeight(true);
    // Across the line children take its whole breadth; along it, their own size unless `expand`.
    layout->SetChildForceExpandWidth(vertical || expand);
    layout->SetChildForceExpandHeight(!vertical || expand);
    return layout;
}

// Adds a layout element without looking for one, unlike Prefer and Stretchy, so it is for an
// object that has none yet.
void Unarranged(Object* obj) { obj->AddComponent<LayoutElement>()->ignoreLayout = true; }

HorizontalOrVerticalLayoutGroup* Row(Object* parent, const std::string& name, float spacing, bool expand) {
    return Arrange(Group(parent, name), false, spacing, expand);
}

HorizontalOrVerticalLayoutGroup* Column(Object* parent, const std::string& name, float spacing, bool expand) {
    return Arrange(Group(parent, name), true, spacing, expand);
}

// A negative width or height leaves that direction as it was; zero is a real size. Flexibility is
// cleared along with it, so the object does not grow into spare room.
void Prefer(Object* obj, float width, float height) {
    auto* e = obj->GetComponent<LayoutElement>();
    if (!e) e = obj->AddComponent<LayoutElement>();
    if (width >= 0) {
        e->preferredWidth = width;
        e->flexibleWidth = 0;
    }
    if (height >= 0) {
        e->preferredHeight = height;
        e->flexibleHeight = 0;
    }
}

// With a preferred size of 0 and a flexible size of 1, objects treated this way share the spare
// room equally, whatever they contain: two of them beside a fixed 100 in a row of 300 get 100
// each, spacing aside. It overrides what Prefer set in that direction.
void Stretchy(Object* obj, bool vertical) {
    auto* e = obj->GetComponent<LayoutElement>();
    if (!e) e = obj->AddComponent<LayoutElement>();
    (vertical ? e->flexibleHeight : e->flexibleWidth) = 1;
    (vertical ? e->preferredHeight : e->preferredWidth) = 0;
}

// --- Surfaces ---

Image* MakeSurface(Object* obj, Surface s, bool clip) {
    auto* image = obj->AddComponent<Image>();
    // A fixed colour with no theme component, so the surface keeps the colours of the theme it was
    // built under.
    image->color = SurfaceColor(s);
    const Sizes& m = Metrics();
    switch (s) {
        case Surface::Screen: break;
        case Surface::Panel:
            image->cornerRadius = m.radiusLarge;
            image->shadowSize = m.shadowPanel;
            break;
        case Surface::Raised:
            image->cornerRadius = m.radiusLarge * 0.75f;
            image->shadowSize = m.shadowCard;
            image->shadowAlpha = 0.4f;
            break;
        case Surface::Dialog: {
            image->cornerRadius = m.radiusLarge;
            image->shadowSize = m.shadowPanel * 1.5f;
            image->shadowAlpha = 0.7f;
            // An accent edge sets it apart from the screens behind.
            Edge(obj, m.radiusLarge, ColorType::primary, 0.8f);
            break;
        }
        case Surface::Field: image->cornerRadius = m.radiusSmall; break;
    }
    // Comes after the switch so that the mask takes over the radius chosen there, and children are
    // cut along the same rounded corners.
    if (clip) obj->AddComponent<RectMask>()->cornerRadius = image->cornerRadius;
    return image;
}

Object* Panel(Object* parent, const std::string& name, Surface s, bool clip) {
    Object* o = Group(parent, name);
    MakeSurface(o, s, clip);
    return o;
}

Image* Backdrop(Object* parent, const std::string& name, float alpha) {
    Object* o = Group(parent, name);
    auto* image = o->AddComponent<Image>();
    Themed(image, ColorType::dark, alpha);
    return image;  // a pointer target: clicks behind it are caught
}

Image* Scrim(Object* parent, float height) {
    Object* o = Group(parent, "Scrim", {0, 0}, {1, height});
    auto* image = o->AddComponent<Image>();
    Themed(image, ColorType::dark, 0.9f);
    // The dark colour is strongest at the bottom and fades to nothing at the top, so the strip has
    // no visible upper border. `height` is a fraction of the parent.
    image->topAlpha = 0;
    // Lets clicks through to the control underneath, unlike Backdrop, which is there to catch
    // them.
    image->raycastTarget = false;
    return image;
}

Image* Divider(Object* parent, const std::string& name) {
    Object* o = Group(parent, name);
    auto* image = o->AddComponent<Image>();
    Themed(image, ColorType::light, 0.12f);
    image->raycastTarget = false;
    return image;
}

// --- Text ---

float FontSize(Style style) { return SizeOf(style); }

// Sets size and weight from the theme once and adds no theme component. The text colour is left to
// the caller.
Text* UnthemedLabel(Object* parent, const std::string& name, const std::string& text, Style style, TextAnchor align) {
    Object* o = Group(parent, name);
    auto* t = o->AddComponent<Text>();
    t->SetText(text);
    t->alignment = align;
    t->raycastTarget = false;
    t->SetFontSize(SizeOf(style));
    t->SetFontStyle(SpecOf(style).font == FontType::robotoBold ? FontStyle::Bold : FontStyle::Regular);
    return t;
}

Text* Label(Object* parent, const std::string& name, const std::string& text, Style style, TextAnchor align,
            ColorType color, bool muted) {
    // Size and weight are already applied here, so the text can be measured straight after the
    // call, as OfflineBadge does; the component added below holds the same choices for the theming
    // pass.
    Text* t = UnthemedLabel(parent, name, text, style, align);
    Object* o = t->GetObject();
    auto* themed = o->AddComponent<UI_Text>();
    themed->colorType = color;
    themed->sizeType = SpecOf(style).size;
    themed->fontType = SpecOf(style).font;
    // Secondary text fades through a group: the theming pass sets the colour's alpha.
    if (muted) o->AddComponent<CanvasGroup>()->alpha = 0.7f;
    return t;
}

Text* IconGlyph(Object* parent, const std::string& name, Icon icon, float size, ColorType color) {
    Object* o = Group(parent, name);
    auto* t = o->AddComponent<Text>();
    t->SetText(IconText(icon));
    // Zero or a negative size means the standard icon size.
    t->SetFontSize(size > 0 ? size : Metrics().icon);
    t->alignment = TextAnchor::MiddleCenter;
    t->wrap = false;
    t->raycastTarget = false;
    // Set directly and without a UI_Text, so a glyph keeps the colour it was built with until
    // someone assigns another.
    t->color = Theme(color);
    return t;
}

void SetIcon(Text* glyph, Icon icon) {
    // A null glyph is accepted, which suits rows built without an icon.
    if (glyph) glyph->SetText(IconText(icon));
}

Text* OfflineBadge(Object* parent, const std::string& name) {
    Text* text = Label(parent, name, "Offline mode", Style::Caption, TextAnchor::MiddleCenter, ColorType::secondary);
    // Has to come before the measuring, so that the width is that of a single line.
    text->wrap = false;
    // The icon just left of the centred words.
    const float width = text->PreferredTextSize().x, size = FontSize(Style::Caption) * 1.3f;
    Text* glyph = IconGlyph(text->GetObject(), "Icon", Icon::CloudOff, size, ColorType::secondary);
    // Measured from the middle of the label: with words 200 wide and an icon of 30, the icon ends
    // one space left of -100 and starts 30 further left. As a child of the text it moves and hides
    // with it.
    Place(glyph, {0.5f, 0}, {0.5f, 1}, {-width / 2 - Space(1) - size, 0, -width / 2 - Space(1), 0});
    return text;
}

// --- Controls ---

Image* StateLayer(Object* control, Selectable* selectable, float radius, bool ring) {
    Object* o = Ui::Create("State", control);
    // Puts the layer behind the children that exist or are added later, so the tint does not cover
    // the caption. Card moves it to the front instead.
    o->SetAsFirstSibling();
    Place(o);
    Decoration(o);
    auto* image = o->AddComponent<Image>();
    image->cornerRadius = radius;
    image->color = Theme(ring ? ColorType::primary : ColorType::light);
    // The ring grows with the corner radius but stays at least 3 wide: a radius of 24 gives 4, one
    // of 12 gives 3.
    if (ring) image->outlineWidth = std::max(3.f, radius / 6);
    selectable->targetGraphic = image;
    // A ring is shown at full strength on hover and press, since it covers the border alone; a
    // filled layer stays faint so that the content remains readable.
    selectable->colors = ring ? ColorBlock::Overlay(1, 1) : ColorBlock::Overlay(kHover, kPress);
    StateLook(selectable);
    return image;
}

namespace {
// A control's face in the accent colour (hover: the secondary colour; pressed: a deeper
// accent), with a small shadow; the colour its content takes on it.
ColorType AccentFace(Object* o, Selectable* control, float radius, float shadow) {
    auto* face = o->AddComponent<Image>();
    face->cornerRadius = radius;
    face->shadowSize = shadow;
    face->shadowAlpha = 0.4f;
    // Must precede the call below, which brands the control at once through this graphic.
    control->targetGraphic = face;
    Themed(face, ColorType::primary, 1, true);
    // Set after the branding so that the branding cannot overwrite it, and before StateLook, which
    // completes the colour block.
    control->colors.pressed = Mix(Theme(ColorType::primary), Theme(ColorType::dark), 0.25f);
    StateLook(control);
    return OnColor(ColorType::primary);
}
}  // namespace

Button* MakeButton(Object* parent, const std::string& name, const std::string& caption, std::optional<Icon> icon,
                   Kind kind) {
    Object* o = Group(parent, name);
    const float r = Metrics().radiusSmall;
    auto* button = o->AddComponent<Button>();
    // Without a filled face the content lies on the surface behind the button, hence light;
    // AccentFace replaces this with whichever colour reads better on the accent.
    ColorType on = ColorType::light;
    if (kind == Kind::Filled) {
        on = AccentFace(o, button, r, Space(1));
    } else {
        StateLayer(o, button, r);
        if (kind == Kind::Outlined) Edge(o, r, ColorType::light, 0.45f);
    }
    ButtonContent(o, caption, icon, on);
    return button;
}

Button* IconButton(Object* parent, const std::string& name, Icon icon, Kind kind) {
    Object* o = Group(parent, name);
    auto* button = o->AddComponent<Button>();
    ColorType on = ColorType::light;
    constexpr float kRound = 1e6f;  // a circle (or a pill): the radius stops at half the side
    if (kind == Kind::Filled) on = AccentFace(o, button, kRound, Space(1.5f));
    else StateLayer(o, button, kRound);
    Text* glyph = IconGlyph(o, "Icon", icon, Metrics().iconLarge, on);
    Place(glyph);
    return button;
}

// A corner radius equal to the size is more than half the side, so the square is drawn as a
// circle. Without `themed` no colour is set, and MakeSlider relies on the theme component that
// `themed` adds.
Image* Knob(Object* parent, const std::string& name, float size, Vec2 anchor, Vec2 at, bool themed) {
    Object* k = Group(parent, name, anchor, anchor, Centred({size, size}, at));
    auto* image = k->AddComponent<Image>();
    image->cornerRadius = size;
    image->shadowSize = size / 6;
    image->raycastTarget = false;
    if (themed) Themed(image, ColorType::light);
    return image;
}

// Finds the caption by the child name "Text" that the button builders use, so renaming that child
// breaks this. A null button gives null, and so does one with just an icon.
Text* CaptionOf(Button* button) {
    if (!button) return nullptr;
    Object* t = button->GetObject()->Find("Text");
    return t ? t->GetComponent<Text>() : nullptr;
}

Button* NavButton(Object* parent, const std::string& name, const std::string& caption, Icon icon) {
    Object* o = Group(parent, name);
    auto* button = o->AddComponent<Button>();
    StateLayer(o, button, Metrics().radiusSmall);
    StackedContent(o, caption, icon);
    return button;
}

Button* ActionTile(Object* parent, const std::string& name, const std::string& title, const std::string& line,
                   Icon icon) {
    Object* o = Group(parent, name);
    Image* face = MakeSurface(o, Surface::Raised);
    auto* button = o->AddComponent<Button>();
    StateLayer(o, button, face->cornerRadius, true)->GetObject()->SetAsLastSibling();
    // With a size of 50 and a pad of 20 the disc is 80 wide and spans 20 to 100, its centre at 60,
    // and the words start at 120: two pads and the disc.
    const float size = Metrics().iconLarge * 1.4f, pad = Metrics().pad;
    // The words first (a script reads the title), the icon on a disc of the accent left of them.
    const float left = 2 * pad + size * 1.6f;
    Text* text = Label(o, "Text", title, Style::Title, TextAnchor::LowerLeft);
    // Title and line each take half the tile and are aligned towards the middle, so they stay
    // together at any tile height. The right inset leaves room for the chevron.
    Place(text, {0, 0.5f}, {1, 1}, {left, Space(0.5f), -pad - Metrics().icon, -pad / 2});
    Text* sub = Label(o, "Line", line, Style::Body, TextAnchor::UpperLeft, ColorType::light, true);
    Place(sub, {0, 0}, {1, 0.5f}, {left, pad / 2, -pad - Metrics().icon, -Space(0.5f)});
    Object* disc = Group(o, "Disc", {0, 0.5f}, {0, 0.5f}, Centred({size * 1.6f, size * 1.6f}, {pad + size * 0.8f, 0}));
    auto* discImage = disc->AddComponent<Image>();
    discImage->cornerRadius = size;
    discImage->color = ThemeColor(ColorType::primary, 0.25f);
    discImage->raycastTarget = false;
    Place(IconGlyph(disc, "Icon", icon, size, ColorType::primary));
    Text* chevron = IconGlyph(o, "Chevron", Icon::ChevronRight, Metrics().icon, ColorType::light);
    Place(chevron, {1, 0}, {1, 1}, {-pad - Metrics().icon, 0, -pad / 2, 0});
    return button;
}

Toggle* Switch(Object* parent, const std::string& name, const std::string& label) {
    Object* o = Group(parent, name);
    auto* toggle = o->AddComponent<Toggle>();
    StateLayer(o, toggle, Metrics().radiusSmall);
    // The track is 1.8 times as wide as it is high. The label's right inset is derived from that
    // width, so long text stops before the track.
    const float h = Metrics().control * 0.5f, w = h * 1.8f;
    Text* text = Label(o, "Label", label, Style::Body, TextAnchor::MiddleLeft);
    Place(text, {0, 0}, {1, 1}, {Space(2), 0, -(w + Space(3)), 0});
    text->raycastTarget = true;  // the label is part of the switch's click area

    Object* track = Group(o, "Track", {1, 0.5f}, {1, 0.5f}, {-(w + Space(2)), -h / 2, -Space(2), h / 2});
    auto* trackImage = track->AddComponent<Image>();
    trackImage->color = SurfaceColor(Surface::Field);
    trackImage->cornerRadius = h;
    trackImage->outlineWidth = 0;
    Object* fill = Group(track, "OnFill");
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->cornerRadius = h;
    fillImage->raycastTarget = false;
    Themed(fillImage, ColorType::primary);
    toggle->graphic = fillImage;
    const float knob = h - Space(1);
    for (const bool on : {false, true}) {
        // Both knobs are centred half a track height from their end: with h 50 and w 90, off sits
        // at 25 and on at 65. The toggle shows one of them in place of moving a single knob.
        Image* k = Knob(track, on ? "KnobOn" : "KnobOff", knob, {0, 0.5f}, {on ? w - h / 2 : h / 2, 0});
        (on ? toggle->onObject : toggle->offObject) = Handle<Object>(k->GetObject());
    }
    toggle->SetIsOnWithoutNotify(false);  // shows the knob of the current value
    return toggle;
}

Toggle* Tab(Object* parent, const std::string& name, const std::string& caption, Icon icon, ToggleGroup* group) {
    Object* o = Group(parent, name);
    auto* toggle = o->AddComponent<Toggle>();
    StateLayer(o, toggle, Metrics().radiusSmall);
    // While on: a raised tone behind and the accent bar below.
    Object* on = Group(o, "On");
    auto* back = on->AddComponent<Image>();
    back->cornerRadius = Metrics().radiusSmall;
    back->color = SurfaceColor(Surface::Raised);
    back->raycastTarget = false;
    // The bar takes the middle half of the tab's width, a little above its lower edge.
    Object* bar = Group(on, "Bar", {0.25f, 0}, {0.75f, 0}, {0, Space(0.5f), 0, Space(1)});
    auto* barImage = bar->AddComponent<Image>();
    barImage->cornerRadius = Space(1);
    barImage->raycastTarget = false;
    Themed(barImage, ColorType::primary);
    toggle->onObject = Handle<Object>(on);
    StackedContent(o, caption, icon);
    // Comes once the on-object is assigned, so the shown state matches the value, and before the
    // tab joins its group. No listener is told.
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetGroup(group);
    return toggle;
}

Toggle* Choice(Object* parent, const std::string& name, const std::string& caption, Icon icon, ToggleGroup* group) {
    Object* o = Group(parent, name);
    auto* toggle = o->AddComponent<Toggle>();
    const float r = 1e6f;
    StateLayer(o, toggle, r);
    Edge(o, r, ColorType::light, 0.35f);
    Object* on = Group(o, "On");
    // Needed because ButtonContent puts a row layout on this same object; the fill would otherwise
    // be lined up as a third item beside icon and caption. A tab has no such row.
    Decoration(on);
    auto* fill = on->AddComponent<Image>();
    fill->cornerRadius = r;
    fill->outlineWidth = 0;
    fill->raycastTarget = false;
    // The fill is partly transparent, so the content keeps the light colour whether the choice is
    // on or off.
    Themed(fill, ColorType::primary, 0.45f);
    toggle->onObject = Handle<Object>(on);
    ButtonContent(o, caption, icon, ColorType::light);
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetGroup(group);
    return toggle;
}

Slider* MakeSlider(Object* parent, const std::string& name) {
    Object* o = Group(parent, name);
    auto* slider = o->AddComponent<Slider>();
    // The knob is half a control high and the track about a third of the knob: a control of 100
    // gives 50 and 17.5.
    const float knob = Metrics().control * 0.5f, track = knob * 0.35f;
    // A clear strip the height of the knob takes the presses (on a child: the slider itself
    // counts as shown).
    Group(o, "Hit")->AddComponent<Image>()->color.a = 0;
    Object* back = Group(o, "Track", {0, 0.5f}, {1, 0.5f}, {0, -track / 2, 0, track / 2});
    auto* trackImage = back->AddComponent<Image>();
    trackImage->color = SurfaceColor(Surface::Field);
    trackImage->cornerRadius = track;
    trackImage->raycastTarget = false;
    // The fill runs from the track's left end to the knob's centre.
    Object* area = Group(o, "Fill Area", {0, 0.5f}, {1, 0.5f}, {knob / 2, -track / 2, -knob / 2, track / 2});
    // The area is inset by half a knob on both sides, and the negative offset brings the fill back
    // to the track's end. On a slider 300 wide with a knob of 50 the area runs from 25 to 275; at
    // the midpoint the fill covers 0 to 150, where the knob's centre is.
    Object* fill = Group(area, "Fill", {0, 0}, {0, 1}, {-knob / 2, 0, 0, 0});
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->cornerRadius = track;
    fillImage->raycastTarget = false;
    Themed(fillImage, ColorType::primary);
    slider->fillRect = Handle<RectTransform>(Ui::RectOf(fill));
    // A strip of no height through the middle: the slider sets the knob's anchors across it.
    Object* slide = Group(o, "Handle Slide Area", {0, 0.5f}, {1, 0.5f}, {knob / 2, 0, -knob / 2, 0});
    Image* knobImage = Knob(slide, "Handle", knob, {0, 0.5f}, {0, 0});
    Object* handle = knobImage->GetObject();
    slider->targetGraphic = knobImage;
    // The slider tints its knob: hover in the secondary colour.
    auto* themed = handle->GetComponent<UI_Image>();
    // Knob themed the image as a plain one, before a slider used it. Now that it is the target
    // graphic it is switched to selectable and branded again, and StateLook follows because it
    // copies the resulting normal colour.
    themed->imageType = ImageType::selectable;
    themed->Brand(BrandManager::SelectedBrand());
    StateLook(slider);
    slider->handleRect = Handle<RectTransform>(Ui::RectOf(handle));
    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    return slider;
}

InputField* TextField(Object* parent, const std::string& name, const std::string& hint, InputField::ContentType type,
                      std::optional<Icon> icon) {
    Object* o = Group(parent, name);
    MakeSurface(o, Surface::Field);
    auto* field = o->AddComponent<InputField>();
    field->contentType = type;
    field->characterLimit = 256;
    StateLayer(o, field, Metrics().radiusSmall, true);
    // Text starts after the icon when there is one. Hint and typed text use the same insets, so
    // what is typed appears exactly where the hint stood.
    const float left = icon ? Space(3) + Metrics().icon + Space(2) : Space(3);
    Text* placeholder = Label(o, "Placeholder", hint, Style::Body, TextAnchor::MiddleLeft, ColorType::light, true);
    Place(placeholder, {0, 0}, {1, 1}, {left, 0, -Space(3), 0});
    placeholder->wrap = false;
    Text* value = Label(o, "Text", "", Style::Body, TextAnchor::MiddleLeft);
    Place(value, {0, 0}, {1, 1}, {left, 0, -Space(3), 0});
    // A long entry stays on one line instead of breaking inside a field that is one control high.
    value->wrap = false;
    if (icon) {
        Text* glyph = IconGlyph(o, "Icon", *icon);
        Place(glyph, {0, 0}, {0, 1}, {Space(3), 0, Space(3) + Metrics().icon, 0});
        o->AddComponent<CanvasGroup>();  // keeps the glyph in step with the field's fades
    }
    // The field writes into these two texts, so both must exist by now.
    field->textComponent = value;
    field->placeholder = placeholder;
    return field;
}

Dropdown* MakeDropdown(Object* parent, const std::string& name) {
    Object* o = Group(parent, name);
    MakeSurface(o, Surface::Field);
    auto* dropdown = o->AddComponent<Dropdown>();
    StateLayer(o, dropdown, Metrics().radiusSmall);
    Text* caption = Label(o, "Label", "", Style::Body, TextAnchor::MiddleLeft);
    Place(caption, {0, 0}, {1, 1}, {Space(3), 0, -(Space(3) + Metrics().icon), 0});
    caption->wrap = false;
    // The caption stops before the arrow, and a longer choice is cut with an ellipsis instead of
    // running under it.
    caption->ellipsis = true;
    Text* arrow = IconGlyph(o, "Arrow", Icon::ExpandMore);
    Place(arrow, {1, 0}, {1, 1}, {-(Space(2) + Metrics().icon), 0, -Space(2), 0});
    dropdown->captionText = caption;
    dropdown->itemHeight = Metrics().control;
    dropdown->listColor = SurfaceColor(Surface::Dialog);
    // The chosen entry is the list's colour with 35 percent of the accent mixed in; like the other
    // list colours it is fixed at build time.
    dropdown->chosenColor = Mix(SurfaceColor(Surface::Dialog), Theme(ColorType::primary), 0.35f);
    dropdown->itemTextColor = Theme(ColorType::light);
    dropdown->listCornerRadius = Metrics().radiusSmall;
    StateLook(dropdown);
    return dropdown;
}

ListRowParts ListRow(Object* parent, const std::string& name, const std::string& label, std::optional<Icon> icon) {
    ListRowParts parts{};
    parts.root = Group(parent, name);
    // Fixes the height alone; the width is left to the column that holds the row.
    Prefer(parts.root, -1, Metrics().control);
    const float left = icon ? Space(2) + Metrics().icon + Space(2) : Space(2);
    parts.label = Label(parts.root, "Label", label, Style::Body, TextAnchor::MiddleLeft);
    parts.label->wrap = false;
    parts.label->ellipsis = true;
    parts.trailing = Group(parts.root, "Trailing", {1, 0}, {1, 1}, {-Space(2) - Metrics().control * 1.2f, 0, -Space(2), 0});
    // The label ends before the trailing box, which is 1.2 controls wide, so whatever a caller
    // puts there does not overlap the text.
    Place(parts.label, {0, 0}, {1, 1}, {left, 0, -(Space(4) + Metrics().control * 1.2f), 0});
    // Without an icon parts.icon stays null and the label starts further left.
    if (icon) {
        parts.icon = IconGlyph(parts.root, "Icon", *icon);
        Place(parts.icon, {0, 0}, {0, 1}, {Space(2), 0, Space(2) + Metrics().icon, 0});
    }
    return parts;
}

Vec2 DialogSize(bool tall) {
    if (BrandManager::IsVR()) return {800, tall ? 560.f : 400.f};
    // On a phone screen 1080 units wide this leaves 64 on either side.
    return {952, tall ? 860.f : 640.f};
}

Object* Dialog(Object& root, Vec2 size) {
    // The root is stretched over its parent first, as backdrop and panel are placed relative to
    // it. The backdrop is created before the panel and so lies behind it.
    Place(&root);
    // On a headset the layer is a panel in the world: the backdrop reaches far past it, so
    // that it dims the view around the dialog and no ray reaches what is behind.
    const float reach = BrandManager::IsVR() ? 4000 : 0;
    Place(Backdrop(&root, "Backdrop", BrandManager::IsVR() ? 0.5f : 0.6f), {0, 0}, {1, 1}, {-reach, -reach, reach, reach});
    Object* panel = Panel(&root, "Panel", Surface::Dialog);
    Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, Centred(size));
    return panel;
}

Object* DialogButtons(Object* panel) {
    // The buttons share the dialog's width.
    auto* row = Row(panel, "Buttons", Metrics().gap, true);
    row->SetReverseArrangement(true);  // the first button (the confirmation) at the right
    // A strip along the bottom edge. With a pad of 20 and a control of 100, a panel 800 wide gets
    // a row 760 wide, from 20 to 120 above the edge.
    Place(row, {0, 0}, {1, 0}, {Metrics().pad, Metrics().pad, -Metrics().pad, Metrics().pad + Metrics().control});
    return row->GetObject();
}

// --- Pictures and cards ---

AspectRatioImage* Picture(Object* parent, const std::string& name, AspectMode mode) {
    Object* picture = Group(parent, name);
    auto* image = picture->AddComponent<Image>();
    image->raycastTarget = false;
    image->pictureOnly = true;
    auto* fitter = picture->AddComponent<AspectRatioFitter>();
    fitter->SetAspectMode(mode);
    auto* aspect = picture->AddComponent<AspectRatioImage>();
    // The component is given its image and fitter by hand, so both have to be added to the object
    // before this point.
    aspect->image = image;
    aspect->fitter = fitter;
    return aspect;
}

CardParts Card(Object& root, Style titleStyle, float inset, const std::string& titleName) {
    CardParts parts{};
    Ui::RectOf(&root);
    parts.button = root.AddComponent<Button>();
    Object* face = Group(&root, "Face", {0, 0}, {1, 1}, {0, inset, 0, -inset});
    // Clipping is needed here: the picture envelops the face and overhangs it wherever the
    // proportions differ.
    MakeSurface(face, Surface::Raised, true);
    parts.face = face;
    parts.picture = Picture(face, "Thumbnail", AspectMode::EnvelopeParent);
    Scrim(face);
    // Moved in front of the picture and the scrim, which would hide the ring. The radius repeats
    // the one MakeSurface uses for a raised surface, so ring and face corners match only while
    // both use the same factor.
    StateLayer(face, parts.button, Metrics().radiusLarge * 0.75f, true)->GetObject()->SetAsLastSibling();
    // A child of the root and not of the face, so the face's mask does not cut it. It is created
    // after the face and lies over it, in the lower half where the scrim is darkest.
    parts.title = Label(&root, titleName, "", titleStyle, TextAnchor::LowerLeft);
    Place(parts.title, {0, 0}, {1, 0.5f}, {Space(2.5f), inset + Space(2), -Space(2.5f), inset});
    parts.title->ellipsis = true;
    return parts;
}

namespace {
// A vertical scroll view: a viewport that clips and takes drags between its children, and the
// content (`content`) hanging from its top; the caller lays the content out and fits it
// (FitContent).
Scroller VerticalScroller(Object* parent, const std::string& name, const std::string& content, RectTransform*& rt) {
    Object* root = Group(parent, name);
    auto* scroll = root->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = MovementType::Clamped;
    Object* viewport = Group(root, "Viewport");
    viewport->AddComponent<RectMask>();
    // Invisible, but still there as a pointer target, so a drag that starts in a gap between the
    // children scrolls too.
    viewport->AddComponent<Image>()->color.a = 0;
    rt = Ui::RectOf(Ui::Create(content, viewport));
    rt->SetAnchors({0, 1}, {1, 1});
    // Anchors and pivot are both at the top, so the list begins at its first entry and grows
    // downwards as its height changes. With the pivot in the middle it would grow both ways.
    rt->SetPivot({0.5f, 1});
    // Zero means as wide as the viewport and, for now, of no height; FitContent supplies the
    // height.
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    scroll->viewport = Ui::RectOf(viewport);
    scroll->content = rt;
    // The grid slot is empty until GridScroller fills it.
    return {scroll, Ui::RectOf(viewport), nullptr};
}

// The content as tall as its layout asks (after the layout group, which it measures).
void FitContent(RectTransform* rt) { rt->GetObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize); }
}  // namespace

Scroller GridScroller(Object* parent, const std::string& name, RectOffset padding, Vec2 spacing) {
    RectTransform* rt = nullptr;
    Scroller s = VerticalScroller(parent, name, "Grid", rt);
    s.grid = rt->GetObject()->AddComponent<GridLayoutGroup>();
    s.grid->SetPadding(padding);
    s.grid->SetSpacing(spacing);
    // The number of columns and the cell size are not set here; the caller gives them through the
    // returned grid.
    s.grid->SetConstraint(GridConstraint::FixedColumnCount);
    // Last, because the fitter measures the grid added above.
    FitContent(rt);
    return s;
}

void GazeArrows(Object* parent, ScrollRect* scroll) {
    const Sizes& m = Metrics();
    auto* arrows = parent->AddComponent<GazeScrollArrows>();
    arrows->scroll = scroll;
    const float size = m.iconLarge + Space(2);
    const struct {
        const char* name;
        Icon icon;
        float y;
        HoverToScroll::Direction direction;
        Handle<Object> GazeScrollArrows::*end;
    } ends[] = {{"ScrollUp", Icon::ExpandLess, 1, HoverToScroll::Direction::Up, &GazeScrollArrows::up},
                {"ScrollDown", Icon::ExpandMore, 0, HoverToScroll::Direction::Down, &GazeScrollArrows::down}};
    for (const auto& e : ends) {
        Button* arrow = IconButton(parent, e.name, e.icon, Kind::Filled);
        // `y` is both the anchor and the side: at 1 the centre lies half an arrow below the top
        // edge, at 0 half an arrow above the bottom edge, so both arrows stay inside the parent.
        Place(arrow, {0.5f, e.y}, {0.5f, e.y}, Centred({size, size}, {0, e.y > 0 ? -size / 2 : size / 2}));
        auto* hover = arrow->GetObject()->AddComponent<HoverToScroll>();
        hover->scroll = scroll;
        hover->direction = e.direction;
        // Both arrows start hidden. GazeScrollArrows receives handles to them and nothing here
        // shows them again.
        arrow->GetObject()->SetActive(false);
        // Writes through a member pointer, so the first pass fills `up` and the second `down`.
        arrows->*e.end = Handle<Object>(arrow->GetObject());
    }
}

// Returns the object that holds the rows, not the scroll view: callers add rows as its children,
// and the column stacks them.
Object* ListScroller(Object* parent, const std::string& name, float spacing) {
    RectTransform* rt = nullptr;
    VerticalScroller(parent, name, "Rows", rt);
    auto* column = rt->GetObject()->AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(spacing);
    column->SetChildControlWidth(true);
    column->SetChildControlHeight(true);
    column->SetChildForceExpandWidth(true);
    // Rows keep the height they ask for, as ListRow does through Prefer, so the content is as tall
    // as their sum: three rows of 100 with a spacing of 10 make 320.
    column->SetChildForceExpandHeight(false);
    FitContent(rt);
    return rt->GetObject();
}

}  // namespace lv::widgets
