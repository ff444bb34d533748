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
// "Icon"; so the first text below a button is its caption.
#include <optional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/render/Icons.h"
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
// Light or dark: whichever reads better on the theme's colour `background`.
ColorType OnColor(ColorType background);

// --- Placing ---

// Anchors the rectangle to the part [min, max] of its parent, then moves its edges by
// `offsets` (left, bottom, right, top; positive right/up).
struct Edges {
    float left = 0, bottom = 0, right = 0, top = 0;
};
void Place(Object* obj, Vec2 min = {0, 0}, Vec2 max = {1, 1}, Edges offsets = {});
void Place(Component* c, Vec2 min = {0, 0}, Vec2 max = {1, 1}, Edges offsets = {});
// A fixed size at an anchor point: offsets for Place(obj, a, a, Centred(size, at)) that put
// a `size` rectangle's centre `at` units from the anchor.
Edges Centred(Vec2 size, Vec2 at = {0, 0});
// An empty rectangle over [min, max] of `parent` (a container).
Object* Group(Object* parent, const std::string& name, Vec2 min = {0, 0}, Vec2 max = {1, 1}, Edges offsets = {});
// A row or column that lays out its children, `spacing` apart, each at its preferred size
// (LayoutElement or content); `expand` stretches them to share the length.
HorizontalOrVerticalLayoutGroup* Row(Object* parent, const std::string& name, float spacing, bool expand = false);
HorizontalOrVerticalLayoutGroup* Column(Object* parent, const std::string& name, float spacing, bool expand = false);
// The size a child of a row or column asks for (< 0: leave as it is).
void Prefer(Object* obj, float width, float height = -1);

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
// The font size a style has in this build.
float FontSize(Style style);
// An icon glyph filling its rectangle's height (sized `size` when > 0).
Text* IconGlyph(Object* parent, const std::string& name, Icon icon, float size = 0, ColorType color = ColorType::light);
// Changes the glyph of an icon made by IconGlyph.
void SetIcon(Text* glyph, Icon icon);

// --- Controls ---

enum class Kind {
    Filled,    // the accent colour, for the main action of a screen
    Outlined,  // a ring in the light colour, for the other actions
    Ghost,     // no ring, a tint on hover (bars, lists)
};
// A button with a caption and, when given, an icon before it. Place it afterwards.
Button* MakeButton(Object* parent, const std::string& name, const std::string& caption, std::optional<Icon> icon = {},
                   Kind kind = Kind::Filled);
// A round button holding only an icon (Filled: the accent colour; else a tint on hover).
Button* IconButton(Object* parent, const std::string& name, Icon icon, Kind kind = Kind::Ghost);
// The caption of a button made here (null for icon buttons).
Text* CaptionOf(Button* button);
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

// --- Pictures and cards ---

// A picture over `parent`'s part [min, max] at its texture's ratio: inside the part
// (FitInParent) or covering it (EnvelopeParent). Not a pointer target.
AspectRatioImage* Picture(Object* parent, const std::string& name, AspectMode mode, Vec2 min = {0, 0},
                          Vec2 max = {1, 1});

// A card: a raised, rounded, shadowed face that is its button, a picture covering it
// (rounded with it), the scrim and the title at the bottom; a ring in the accent on hover.
struct CardParts {
    Button* button;
    AspectRatioImage* picture;
    Text* title;
    Object* face;  // the rounded face (its children are clipped to it)
};
// `root` becomes the card; `inset` keeps the face that far inside it (top and bottom) for
// grids whose rows overlap.
CardParts Card(Object& root, Style titleStyle, float inset = 0);

// A vertical scroll view over `parent` with a grid growing downwards in it.
struct Scroller {
    ScrollRect* scroll;
    RectTransform* viewport;
    GridLayoutGroup* grid;
};
Scroller GridScroller(Object* parent, const std::string& name, RectOffset padding, Vec2 spacing);

}  // namespace widgets
}  // namespace lv
