#pragma once
// The widget set every screen is built from (see README.md beside this file): surfaces,
// texts, icons and controls in the brand's theme (UiConfiguration / CurrentUIConfig) with the
// sizes of the build's form factor. Builders return the component a screen wires up; they
// never take a colour: colours come from the theme by role.
//
//   using namespace widgets;
//   Object* panel = Panel(canvas, "Menu", Surface::Panel);              // rounded, shadowed
//   Text* title = Label(panel, "Title", "Music", Style::Display);
//   Place(title, {0, 1}, {1, 1}, {Space(4), -Space(12), -Space(4), -Space(4)});
//   Button* play = MakeButton(panel, "PlayButton", "Play", Icon::Play);  // filled, icon left
//   Place(play, {0.5f, 0}, {0.5f, 0}, Centred({Metrics().buttonWidth, Metrics().control}, {0, Space(4)}));
//
// Children of a button, in order: "State" (its hover and press layer), "Text" (caption),
// "Icon"; so the first text below a button is its caption. A button asks a row it sits in
// for room for its icon and caption.
#include <optional>
#include <utility>
#include <string>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/render/Icons.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RatioFitter.h"
#include "platform/ui/Text.h"
#include "shell/UiConfiguration.h"

namespace lv {

class AspectRatioImage;
class Button;
class Component;
class Dropdown;
class GridLayoutGroup;
class HorizontalOrVerticalLayoutGroup;
class Image;
class Object;
class RectTransform;
class ScrollRect;
class Selectable;
class Slider;
class Toggle;
class ToggleGroup;

namespace widgets {

using UiConfiguration::ColorType;

// --- Sizes: one spacing grid, a few radii, per form factor (layout units of its canvas) ---

// The spacing grid: every gap and inset is a whole number of steps.
constexpr float kStep = 8;
constexpr float Space(float steps) { return steps * kStep; }

struct Sizes {
    float control;      // height of buttons, fields, rows, tabs
    float buttonWidth;  // a button's usual width
    float icon;         // an icon beside a caption
    float iconLarge;    // an icon alone (icon buttons, markers)
    float radiusSmall;  // controls
    float radiusLarge;  // panels and cards
    float shadowPanel, shadowCard;
    float pad;          // inside panels
    float gap;          // between controls
};
// The sizes of the build's form factor (headset: world-space panels; phone: 1080-wide screen).
const Sizes& Metrics();

// --- Colours by role, from the theme ---

enum class Surface {
    Screen,   // a full-screen background (phones): the theme's dark colour
    Panel,    // a floating panel: dark, rounded, shadowed, opaque
    Raised,   // a card or block on a panel: a lighter tone of dark
    Dialog,   // a pop-up: lighter still, outlined in the accent, a deep shadow
    Field,    // a text field, a track: a light tint on dark
};
// The colour of a surface (mixes of the theme's dark and light).
Color SurfaceColor(Surface s);
// A colour of the theme (for components that take a colour, such as the pointer's cursor).
Color ThemeColor(ColorType c, float alpha = 1);
// Light or dark: whichever reads better on the theme's colour `background`.
ColorType OnColor(ColorType background);

// --- Placing ---

// Anchors the rectangle to the part [min, max] of its parent, then moves its edges by
// `offsets` (left, bottom, right, top; positive right/up).
struct Edges {
    float left = 0, bottom = 0, right = 0, top = 0;
};
void Place(Object* obj, Vec2 min = {0, 0}, Vec2 max = {1, 1}, Edges offsets = {});
// The same for the object of a component (a text, an image, a control) or of a handle to one.
template <class C, class = decltype(std::declval<C*>()->GetObject())>
void Place(C* c, Vec2 min = {0, 0}, Vec2 max = {1, 1}, Edges offsets = {}) {
    Place(c->GetObject(), min, max, offsets);
}
template <class C>
void Place(const Handle<C>& c, Vec2 min = {0, 0}, Vec2 max = {1, 1}, Edges offsets = {}) {
    Place(c.Get(), min, max, offsets);
}
// A fixed size at an anchor point: offsets for Place(obj, a, a, Centred(size, at)) that put
// a `size` rectangle's centre `at` units from the anchor.
Edges Centred(Vec2 size, Vec2 at = {0, 0});
// An empty rectangle over [min, max] of `parent` (a container).
Object* Group(Object* parent, const std::string& name, Vec2 min = {0, 0}, Vec2 max = {1, 1}, Edges offsets = {});
// A row or column that lays out its children, `spacing` apart, each at its preferred size
// (LayoutElement or content); `expand` stretches them to share the length.
HorizontalOrVerticalLayoutGroup* Row(Object* parent, const std::string& name, float spacing, bool expand = false);
HorizontalOrVerticalLayoutGroup* Column(Object* parent, const std::string& name, float spacing, bool expand = false);
// The same on an object that exists (a panel that lays out its own children).
HorizontalOrVerticalLayoutGroup* Arrange(Object* obj, bool vertical, float spacing, bool expand = false);
// Keeps a child out of its parent's row or column (it is placed by hand).
void Unarranged(Object* obj);
// The size a child of a row or column asks for (< 0: leave as it is).
// A size given is fixed: the row or column gives it no share of spare room.
void Prefer(Object* obj, float width, float height = -1);
// Takes the spare room of its row or column along `vertical` (a picture between texts).
void Stretchy(Object* obj, bool vertical);

// --- Surfaces ---

// A rounded, shadowed surface over `parent` (fill it; place it with Place). Its image is the
// object's own; a RectMask rounds what is drawn inside it when `clip`.
Image* MakeSurface(Object* obj, Surface s, bool clip = false);
Object* Panel(Object* parent, const std::string& name, Surface s = Surface::Panel, bool clip = false);
// Dims everything behind (pop-ups): the theme's dark colour over the whole parent.
Image* Backdrop(Object* parent, const std::string& name = "Backdrop", float alpha = 0.6f);
// The darkening at the bottom of a card, under its title: the lower `height` (fraction).
Image* Scrim(Object* parent, float height = 0.55f);
// A thin line in the light colour (dividers).
Image* Divider(Object* parent, const std::string& name);

// --- Text ---

// The type scale: a few sizes and weights from the theme.
enum class Style {
    Display,  // screen and panel titles, the brand's name
    Title,    // headings, step prompts, card titles
    Body,     // descriptions, messages
    Label,    // captions of buttons and tabs
    Caption,  // secondary lines, hints, status
};
// A themed text over `parent`'s part [min, max]; `muted` draws it at 70 % (secondary).
Text* Label(Object* parent, const std::string& name, const std::string& text, Style style,
            TextAnchor align = TextAnchor::MiddleCenter, ColorType color = ColorType::light, bool muted = false);
// A text in the type scale whose colour a component draws (a switch fading its label): no
// theming pass touches its colour.
Text* UnthemedLabel(Object* parent, const std::string& name, const std::string& text, Style style,
                    TextAnchor align = TextAnchor::MiddleCenter);
// The font size a style has in this build.
float FontSize(Style style);
// An icon glyph filling its rectangle's height (sized `size` when > 0).
Text* IconGlyph(Object* parent, const std::string& name, Icon icon, float size = 0, ColorType color = ColorType::light);
// Changes the glyph of an icon made by IconGlyph.
void SetIcon(Text* glyph, Icon icon);

// "Offline mode" with its icon, in the secondary colour: the text an OfflineModeIndicator
// shows and hides (the icon is its child and goes with it).
Text* OfflineBadge(Object* parent, const std::string& name = "OfflineIndicator");

// --- Controls ---

enum class Kind {
    Filled,    // the accent colour, for the main action of a screen
    Outlined,  // a ring in the light colour, for the other actions
    Ghost,     // no ring, a tint on hover (bars, lists)
};
// A button with a caption and, when given, an icon before it, centred together. Place it
// afterwards (or put it in a Row).
Button* MakeButton(Object* parent, const std::string& name, const std::string& caption, std::optional<Icon> icon = {},
                   Kind kind = Kind::Filled);
// A round button holding only an icon (Filled: the accent colour; else a tint on hover).
Button* IconButton(Object* parent, const std::string& name, Icon icon, Kind kind = Kind::Ghost);
// A round knob, `size` units, centred `at` from the anchor point; in the light colour unless
// a component draws its colour (`themed` false).
Image* Knob(Object* parent, const std::string& name, float size, Vec2 anchor, Vec2 at = {0, 0}, bool themed = true);
// The caption of a button made here (null for icon buttons).
Text* CaptionOf(Button* button);
// A button of a bar or rail: its icon above its caption, a tint on hover.
Button* NavButton(Object* parent, const std::string& name, const std::string& caption, Icon icon);
// A large choice of a menu: a raised tile with a big icon, its title and a line under it.
Button* ActionTile(Object* parent, const std::string& name, const std::string& title, const std::string& line,
                   Icon icon);
// An on/off switch: label at the left, track and knob at the right (both clickable).
Toggle* Switch(Object* parent, const std::string& name, const std::string& label);
// A tab of a tab bar: icon above its caption, an accent bar under it while on.
Toggle* Tab(Object* parent, const std::string& name, const std::string& caption, Icon icon, ToggleGroup* group);
// A pill that is on or off in a group (view modes): icon and caption, filled while on.
Toggle* Choice(Object* parent, const std::string& name, const std::string& caption, Icon icon, ToggleGroup* group);
// A slider from 0 to 1: track, fill up to the value and a knob.
Slider* MakeSlider(Object* parent, const std::string& name);
// A text field with a hint (and an icon at its left when given).
InputField* TextField(Object* parent, const std::string& name, const std::string& hint, InputField::ContentType type,
                      std::optional<Icon> icon = {});
// A drop-down showing the chosen option, its list in the theme.
Dropdown* MakeDropdown(Object* parent, const std::string& name);
// A row of a list: icon, label and (at its right) the room "Trailing" for a control.
struct ListRowParts {
    Object* root;
    Text* label;
    Text* icon;       // null without icon
    Object* trailing;
};
ListRowParts ListRow(Object* parent, const std::string& name, const std::string& label, std::optional<Icon> icon = {});

// The layer that shows a control's hover and press (made by the builders above; for a
// control built by hand): a tint of the light colour, or a ring in the accent (`ring`).
Image* StateLayer(Object* control, Selectable* selectable, float radius, bool ring = false);

// The frame of a pop-up template on `root` (which fills the pop-up layer): "Backdrop" (dims
// what is behind and takes its clicks: the whole view on a headset, the screen on a phone)
// and "Panel" (the dialog surface, `size` units, centred), which it returns.
Object* Dialog(Object& root, Vec2 size);
// The row of a dialog's buttons along its bottom ("Buttons"), the first one at the right;
// make it after the dialog's texts, so that the first text below the pop-up is its message.
Object* DialogButtons(Object* panel);
// The usual size of a dialog with a message and a row of buttons (`tall`: with a header too).
Vec2 DialogSize(bool tall = false);

// --- Pictures and cards ---

// A picture at its texture's ratio, inside its parent (FitInParent) or covering it
// (EnvelopeParent): the ratio fitter sizes it from the parent, so give it a frame of its own
// (a Group) to fill. Not a pointer target.
AspectRatioImage* Picture(Object* parent, const std::string& name, AspectMode mode);

// A card: a raised, rounded, shadowed face that is its button, a picture covering it
// (rounded with it), the scrim and the title (`titleName`) at the bottom; a ring in the
// accent on hover.
struct CardParts {
    Button* button;
    AspectRatioImage* picture;
    Text* title;
    Object* face;  // the rounded face (its children are clipped to it)
};
// `root` becomes the card; `inset` keeps the face that far inside it (top and bottom) for
// grids whose rows overlap.
CardParts Card(Object& root, Style titleStyle, float inset = 0, const std::string& titleName = "Name");

// A vertical scroll view over `parent` with a grid growing downwards in it.
struct Scroller {
    ScrollRect* scroll;
    RectTransform* viewport;
    GridLayoutGroup* grid;
};
Scroller GridScroller(Object* parent, const std::string& name, RectOffset padding, Vec2 spacing);
// A vertical scroll view whose rows take its whole width, each at its preferred height:
// returns the rows' parent ("Viewport/Rows").
Object* ListScroller(Object* parent, const std::string& name, float spacing);
// For a user who points with the head: an arrow at each end of a scroll view ("ScrollUp",
// "ScrollDown" under `parent`) that scrolls it while looked at, shown while there is more
// that way (GazeScrollArrows).
void GazeArrows(Object* parent, ScrollRect* scroll);

}  // namespace widgets
}  // namespace lv
