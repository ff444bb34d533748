// The music area: a header (title, back, edit and done), and below it the track picker, the
// playlist and the full player, each filling the content area; and the mini player bar.
// Headset: the playlist beside its session panel, the player's picture beside its controls.
// Phone: everything in one column.
#include "layout/AudioAreaLayout.h"

#include <string>

#include "audio/AudioOnly.h"
#include "audio/AudioPlayerController.h"
#include "audio/AudioPlayerUIController.h"
#include "audio/AudioPlaylistController.h"
#include "audio/BottomPlayerController.h"
#include "audio/PlaylistManager.h"
#include "layout/MainSceneLayout.h"
#include "layout/Widgets.h"
#include "menus/CategoryPicker.h"
#include "menus/TabController.h"
#include "menus/TagContainer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/widgets/ReorderableList.h"
#include "shell/BrandManager.h"
#include "store/RatioImage.h"

namespace lv {

namespace {
using namespace widgets;

// The session lengths offered (each starts with its minutes, or a word for no limit).
const std::vector<std::string> kSessionLengths = {"5 minutes",  "15 minutes", "30 minutes",
                                                  "45 minutes", "60 minutes", "No limit"};
// An index into kSessionLengths counted from zero, so 2 is "30 minutes". An entry inserted before
// that one would silently change the default.
constexpr int kDefaultSessionLength = 2;

// A picture frame that crops its picture to its rounded corners.
AspectRatioImage* Art(Object* frame) {
    // The frame takes no pointer hits itself, so in the mini player it doesn't keep a press from
    // the bar's button beneath it.
    MakeSurface(frame, Surface::Field, true)->raycastTarget = false;
    // The picture keeps its ratio and grows until it covers the frame: a 16:9 picture in a 520
    // unit square becomes about 924 wide and 520 high, with some 202 units cropped at each side.
    return Picture(frame, "Picture", AspectMode::EnvelopeParent);
}

// A round icon button `size` units wide in a row.
Button* RoundButton(Object* row, const std::string& name, Icon icon, float size, Kind kind = Kind::Ghost) {
    Button* b = IconButton(row, name, icon, kind);
    Prefer(b->GetObject(), size, size);
    return b;
}

// Sets the preferred height only; -1 leaves the width to the column around the object. It returns
// the object so that the call can wrap the creation, as the player's art row does.
Object* Fixed(Object* obj, float height) {
    Prefer(obj, -1, height);
    return obj;
}

// --- The track picker ---

void BuildPicker(Object* content, bool vr) {
    const Sizes& m = Metrics();
    Object* root = Group(content, "Picker");
    auto* picker = root->AddComponent<AudioOnly>();
    picker->audioItem = Template::Find(kAudioItemTemplate);
    // The toolbar: the filter at the left, adding at the right.
    Object* toolbar = Group(root, "Toolbar", {0, 1}, {1, 1}, {0, -m.control, 0, 0});
    picker->toolbar = toolbar;
    const float filterWidth = m.buttonWidth * 0.75f, addWidth = m.buttonWidth * (vr ? 1.2f : 1.1f);
    Button* filter = MakeButton(toolbar, "FilterButton", "Filter", Icon::Filter, Kind::Outlined);
    // The offsets read left, bottom, right, top, measured from the anchors. A phone's content area
    // has no side margin, so the buttons bring their own half pad; a headset's content area is
    // already inset by BuildAudioArea.
    Place(filter, {0, 0}, {0, 1}, {vr ? 0.f : m.pad / 2, 0, (vr ? 0.f : m.pad / 2) + filterWidth, 0});
    Button* add = MakeButton(toolbar, "AddToPlaylistButton", "Add to Playlist", Icon::PlaylistAdd);
    Place(add, {1, 0}, {1, 1}, {-(vr ? 0.f : m.pad / 2) - addWidth, 0, -(vr ? 0.f : m.pad / 2), 0});
    picker->AddToPlaylistButton = add;

    // The room left under the toolbar, which is m.control high, plus half a gap. The list and the
    // tag panel share it, so both begin at the same height.
    const Edges below{0, 0, 0, -m.control - m.gap / 2};
    const RectOffset padding = vr ? RectOffset{20, 20, 20, 20} : RectOffset{40, 40, 20, 40};
    const Vec2 spacing = vr ? Vec2{20, 20} : Vec2{0, 20};
    Object* items = Group(root, "ItemPicker", {0, 0}, {1, 1}, below);
    Scroller list = GridScroller(items, "List", padding, spacing);
    if (vr) GazeArrows(items, list.scroll);
    picker->scrollRect = list.scroll;
    picker->viewport = list.viewport;
    picker->grid = list.grid;
    // The categories come first, over everything of the picker.
    CategoryPicker* categories = BuildCategoryPicker(root);
    // Without anchors Place stretches the object over its entire parent, so the categories cover
    // the toolbar as well as the list.
    Place(categories->GetObject());
    // Opaque: the list fills behind it.
    categories->GetObject()->AddComponent<Image>()->color = SurfaceColor(Surface::Screen);
    picker->categoryPicker = categories;
    TagContainer* tags = BuildTagPanel(root, filter, vr);
    // On a headset the tags take the right three quarters (0.25 to 1) and leave a strip of the
    // list in view; on a phone they take the full width. In both cases they stay below the
    // toolbar, clear of the filter button.
    Place(tags->GetObject(), {vr ? 0.25f : 0.f, 0}, {1, 1}, below);
    picker->tagContainer = tags;
}

// --- The playlist ---

// A vertical scroll view whose content is a column: the rows (the reorderable list), then
// `footer` room.
ReorderableList* RowList(Object* parent, ScrollRect** scrollOut) {
    // The nesting is List, Viewport, Content, Rows. Rows is a layout group of its own inside
    // Content, so something added to Content after it, such as the button from BuildPlaylist,
    // scrolls along without becoming one of the reorderable rows.
    const Sizes& m = Metrics();
    Object* root = Group(parent, "List");
    auto* scroll = root->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = MovementType::Clamped;
    Object* viewport = Group(root, "Viewport");
    viewport->AddComponent<RectMask>();
    viewport->AddComponent<Image>()->color.a = 0;  // takes drags between rows
    auto* column = Arrange(Ui::Create("Content", viewport), true, m.gap / 2);
    column->SetChildAlignment(TextAnchor::UpperCenter);
    Object* content = column->GetObject();
    auto* rt = Ui::RectOf(content);
    // Anchored across the viewport's top edge with the pivot at the top, the content is as wide as
    // the viewport and grows downward, so the first row stays put when rows are added.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    // The height comes from here: the size delta above is 0, so without the fitter the content
    // would have no height and nothing to scroll. With rows adding up to 900 in a viewport of 600,
    // 300 units can be scrolled.
    content->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
    auto* rows = Arrange(Ui::Create("Rows", content), true, m.gap / 2);
    rows->SetChildAlignment(TextAnchor::UpperCenter);
    auto* list = rows->GetObject()->AddComponent<ReorderableList>();
    list->scrollRect = scroll;
    list->edgeZone = BrandManager::IsVR() ? 90.f : 160.f;
    scroll->viewport = Ui::RectOf(viewport);
    scroll->content = rt;
    *scrollOut = scroll;
    // The caller gets both parts: the list as the result and the scroll view through scrollOut,
    // which is written without a check and so must not be null.
    return list;
}

// Stores both of its add buttons in `screen` and leaves its own placing to the caller, which puts
// it exactly where the list panel goes.
Object* EmptyPanel(Object* parent, AudioPlaylistController* screen) {
    const Sizes& m = Metrics();
    Object* root = Group(parent, "EmptyListPanel");
    // A band 600 units high around the middle of the panel, inset by one pad at each side; the
    // column centres its children within it.
    auto* column = Arrange(Group(root, "Column", {0, 0.5f}, {1, 0.5f}, {m.pad, -300, -m.pad, 300}), true, m.gap);
    column->SetChildAlignment(TextAnchor::MiddleCenter);
    Object* c = column->GetObject();
    // The row is as wide as the column, while the button is centred in it by anchors, so it stays
    // square whatever the width.
    Object* iconRow = Fixed(Group(c, "Icon"), m.iconLarge * 2.2f);
    Button* big = IconButton(iconRow, "EmptyAddTracksButton2", Icon::PlaylistAdd, Kind::Filled);
    Place(big, {0.5f, 0.5f}, {0.5f, 0.5f}, Centred({m.iconLarge * 2.2f, m.iconLarge * 2.2f}));
    screen->EmptyAddTracksButton2 = big;
    Text* title = Label(c, "Title", "Your playlist is empty", Style::Title);
    Fixed(title->GetObject(), FontSize(Style::Title) * 1.5f);
    Text* line = Label(c, "Line", "Choose tracks to listen to, then start a session.", Style::Body, TextAnchor::MiddleCenter,
                       ColorType::light, true);
    // Room for about two lines, since this sentence can wrap on a narrow panel.
    Fixed(line->GetObject(), FontSize(Style::Body) * 2.6f);
    Object* buttonRow = Fixed(Group(c, "Buttons"), m.control);
    Button* add = MakeButton(buttonRow, "EmptyAddTracksButton", "Add tracks", Icon::Add);
    // The anchors already span the row's height, so the 0 adds nothing to it: the button is
    // m.buttonWidth wide and m.control high.
    Place(add, {0.5f, 0}, {0.5f, 1}, Centred({m.buttonWidth, 0}));
    screen->EmptyAddTracksButton = add;
    return root;
}

// The children are placed by offsets, not by a layout group, so the panel's height is worked out
// by hand from the same sizes. A change to a child's height or offset has to be made in the
// matching Fixed call too.
Object* SessionPanel(Object* parent, AudioPlaylistController* screen, bool vr) {
    const Sizes& m = Metrics();
    Object* root = Panel(parent, "PlayButtonPanel", Surface::Raised);
    const float pad = m.pad * 0.75f, caption = FontSize(Style::Caption) * 1.6f;
    Text* label = Label(root, "Label", "Session length", Style::Caption, TextAnchor::MiddleLeft, ColorType::light, true);
    Dropdown* time = MakeDropdown(root, "SessionTime");
    time->AddOptions(kSessionLengths);
    // The options go in first, so that the index has an entry to point at. Setting it without
    // notice raises no change event while the screen is still being built.
    time->SetValueWithoutNotify(kDefaultSessionLength);
    screen->SessionTime = time;
    Button* start = MakeButton(root, "StartSessionButton", "Start Session", Icon::Play);
    screen->StartSessionButton = start;
    if (vr) {
        // A column: the caption, the choice, the button.
        Fixed(root, pad * 2 + caption + m.control * 2 + m.gap * 1.5f);
        // Caption and choice hang from the top edge and the button stands on the bottom edge; the
        // height above leaves 1.5 gaps between the two groups.
        Place(label, {0, 1}, {1, 1}, {pad, -pad - caption, -pad, -pad});
        Place(time, {0, 1}, {1, 1}, {pad, -pad - caption - m.control, -pad, -pad - caption});
        Place(start, {0, 0}, {1, 0}, {pad, pad, -pad, pad + m.control});
    } else {
        // The caption over the choice at the left, the button at the right.
        Fixed(root, pad * 2 + caption + m.control);
        // Each half stops half a gap short of the middle, which leaves one gap between choice and
        // button. The caption ends exactly where the choice begins, as the height holds just the
        // two and the padding.
        Place(label, {0, 1}, {0.5f, 1}, {pad, -pad - caption, -m.gap / 2, -pad});
        Place(time, {0, 0}, {0.5f, 0}, {pad, pad, -m.gap / 2, pad + m.control});
        Place(start, {0.5f, 0}, {1, 0}, {m.gap / 2, pad, -pad, pad + m.control});
    }
    return root;
}

// The player must be built before this, because the small bar in the session side is wired to it.
// The screen's back, edit and done buttons belong to the header and are set afterwards by
// BuildAudioArea.
void BuildPlaylist(Object* content, AudioPlayerController* player, bool vr) {
    const Sizes& m = Metrics();
    Object* root = Group(content, "Playlist");
    auto* screen = root->AddComponent<AudioPlaylistController>();
    // The row template is looked up by name at this point, so it has to be registered before the
    // scene is built.
    screen->rowTemplate = Template::Find(kPlaylistTrackTemplate);

    // The list (or the empty-list panel) and the session side: side by side on a headset,
    // one column on a phone.
    auto* side = Column(root, "SessionSide", m.gap / 2);
    side->SetChildAlignment(TextAnchor::UpperCenter);
    Object* sessionSide = side->GetObject();
    if (vr) {
        // The split is at 58% of the width, and each side gives up half a gap there. With a width
        // of 1000 and a gap of 20, the list would run from 0 to 570 and this side from 590 to
        // 1000.
        Place(sessionSide, {0.58f, 0}, {1, 1}, {m.gap / 2, 0, 0, 0});
    } else {
        // Here the root itself is a layout group, so the order of its children is their order on
        // the screen.
        auto* column = Arrange(root, true, m.gap / 2);
        column->SetPadding({m.pad / 2, m.pad / 2, 0, m.pad / 2});
    }
    // The list panel and the empty-list panel get the same place, as one stands in for the other.
    // With both active they would overlap on a headset and share the free height on a phone.
    auto placeList = [&](Object* panel) {
        if (vr) Place(panel, {0, 0}, {0.58f, 1}, {0, 0, -m.gap / 2, 0});
        else Stretchy(panel, true);
    };
    Object* listPanel = Group(root, "AudioListPanel");
    placeList(listPanel);
    screen->AudioListPanel = listPanel;
    Object* toolbar = Group(listPanel, "Toolbar", {0, 1}, {1, 1}, {0, -m.control, 0, 0});
    const float addWidth = m.buttonWidth * 0.9f;
    Button* add = MakeButton(toolbar, "AddTracksButton", "Add tracks", Icon::Add, Kind::Outlined);
    Place(add, {0, 0}, {0, 1}, {0, 0, addWidth, 0});
    screen->AddTracksButton = add;
    Button* removeAll = MakeButton(toolbar, "RemoveAllButton", "Remove all", Icon::Delete, Kind::Outlined);
    Place(removeAll, {1, 0}, {1, 1}, {-addWidth, 0, 0, 0});
    screen->RemoveAllButton = removeAll;
    Object* listArea = Group(listPanel, "Area", {0, 0}, {1, 1}, {0, 0, 0, -m.control - m.gap / 2});
    ScrollRect* scroll = nullptr;
    ReorderableList* rows = RowList(listArea, &scroll);
    Place(scroll->GetObject());
    screen->ListParent = rows;
    // Content, the parent of Rows: the button goes in after the rows and so always follows the
    // last one, at the end of the scrolled column.
    Object* contentColumn = rows->GetObject()->Parent();
    Button* more = MakeButton(contentColumn, "ExtraAddTracksButton", "Add more tracks", Icon::Add, Kind::Ghost);
    Prefer(more->GetObject(), -1, m.control);
    screen->ExtraAddTracksButton = more;

    Object* empty = EmptyPanel(root, screen);
    placeList(empty);
    // After both: below them in the phone's column.
    sessionSide->SetAsLastSibling();
    screen->EmptyListPanel = empty;

    Text* notice = Label(sessionSide, "Notice", "", Style::Caption, TextAnchor::MiddleLeft, ColorType::secondary);
    Fixed(notice->GetObject(), FontSize(Style::Caption) * 2.8f);
    // An inactive object takes no room in a layout group, so the side closes up until there is a
    // notice to show.
    notice->GetObject()->SetActive(false);
    screen->noticeText = notice;
    screen->PlayButtonPanel = SessionPanel(sessionSide, screen, vr);
    Object* mini = Group(sessionSide, "BottomPlayerPanel");
    // These heights go with the picture sizes in BuildMiniPlayer: 88 in 120 and 136 in 168 both
    // leave 32 units, 16 above and 16 below. Change them together.
    Fixed(mini, vr ? 120.f : 168.f);
    BuildMiniPlayer(mini, player, false);
    screen->BottomPlayerPanel = mini;
}

// --- The full player ---

AudioPlayerController* BuildPlayer(Object* content, bool vr) {
    const Sizes& m = Metrics();
    Object* root = Group(content, "Player");
    auto* player = root->AddComponent<AudioPlayerController>();
    player->selectedColor = ThemeColor(ColorType::primary);
    player->offColor = ThemeColor(ColorType::light);

    // The picture: at the left on a headset, over the rest on a phone.
    const float art = vr ? 520.f : 620.f;
    // The object that receives everything after the picture: the root itself on a phone, the
    // "Details" part on a headset. This lets the code below serve both.
    Object* controls = root;
    if (vr) {
        // A square at the left edge, centred vertically: 260 units above and 260 below the middle.
        // The details begin one pad to the right of it.
        Object* frame = Group(root, "Art", {0, 0.5f}, {0, 0.5f}, {0, -art / 2, art, art / 2});
        player->thumbnail = Art(frame);
        controls = Group(root, "Details", {0, 0}, {1, 1}, {art + m.pad, 0, 0, 0});
    }
    auto* column = Arrange(controls, true, m.gap / 2);
    column->SetChildAlignment(vr ? TextAnchor::MiddleCenter : TextAnchor::UpperCenter);
    column->SetPadding({m.pad / 2, m.pad / 2, vr ? 0.f : m.gap, 0});
    if (!vr) {
        // Added first, so it heads the phone's column. The row takes the column's width and the
        // frame inside it keeps its 620 unit square.
        Object* artRow = Fixed(Group(controls, "Art"), art);
        Object* frame = Group(artRow, "Frame", {0.5f, 0.5f}, {0.5f, 0.5f}, Centred({art, art}));
        player->thumbnail = Art(frame);
    }
    Text* title = Label(controls, "Title", "", Style::Display);
    // The row has the height of a single line, so a title too long for it is cut with an ellipsis.
    title->ellipsis = true;
    Fixed(title->GetObject(), FontSize(Style::Display) * 1.4f);
    player->titleText = title;
    Text* next = Label(controls, "Next", "", Style::Body, TextAnchor::MiddleCenter, ColorType::light, true);
    next->ellipsis = true;
    Fixed(next->GetObject(), FontSize(Style::Body) * 1.5f);
    player->nextText = next;
    Text* notice = Label(controls, "Notice", "", Style::Caption, TextAnchor::MiddleCenter, ColorType::secondary);
    Fixed(notice->GetObject(), FontSize(Style::Caption) * 1.6f);
    notice->GetObject()->SetActive(false);
    player->noticeText = notice;

    Slider* progress = MakeSlider(controls, "Progress");
    Fixed(progress->GetObject(), m.control * 0.6f);
    player->progressSlider = progress;
    Object* times = Fixed(Group(controls, "Times"), FontSize(Style::Caption) * 1.5f);
    Text* elapsed = Label(times, "Elapsed", "00:00", Style::Caption, TextAnchor::MiddleLeft, ColorType::light, true);
    Place(elapsed, {0, 0}, {0.5f, 1});
    Text* remaining = Label(times, "Remaining", "00:00", Style::Caption, TextAnchor::MiddleRight, ColorType::light, true);
    Place(remaining, {0.5f, 0}, {1, 1});
    player->elapsedText = elapsed;
    player->remainingText = remaining;

    // Shuffle, previous, play or pause, next, loop.
    const float button = vr ? m.control : m.control * 0.9f, main = button * 1.3f;
    auto* row = Row(controls, "Controls", vr ? m.gap : m.gap / 2);
    row->SetChildAlignment(TextAnchor::MiddleCenter);
    // The row is as high as the play button; without this the smaller buttons would be stretched
    // to that height instead of being centred at their own.
    row->SetChildForceExpandHeight(false);
    Fixed(row->GetObject(), main);
    Button* shuffle = RoundButton(row->GetObject(), "ShuffleButton", Icon::Shuffle, button);
    player->shuffleButton = shuffle;
    // Relies on IconButton naming its glyph "Icon": the result of Find is used unchecked here and
    // for the loop button, so that name has to stay the same in both places.
    player->shuffleIcon = shuffle->GetObject()->Find("Icon")->GetComponent<Text>();
    player->backButton = RoundButton(row->GetObject(), "PreviousButton", Icon::SkipPrevious, button);
    player->playButton = RoundButton(row->GetObject(), "PlayButton", Icon::Play, main, Kind::Filled);
    player->stopButton = RoundButton(row->GetObject(), "StopButton", Icon::Pause, main, Kind::Filled);
    // Play and pause share one spot. The inactive one takes no room in the row, so five buttons
    // show at a time and the others don't move when the two are swapped.
    player->stopButton->GetObject()->SetActive(false);
    player->nextButton = RoundButton(row->GetObject(), "NextButton", Icon::SkipNext, button);
    Button* loop = RoundButton(row->GetObject(), "LoopButton", Icon::Repeat, button);
    player->loopButton = loop;
    player->loopIcon = loop->GetObject()->Find("Icon")->GetComponent<Text>();

    auto* volumeRow = Row(controls, "Volume", m.gap / 2);
    Fixed(volumeRow->GetObject(), m.control * 0.7f);
    Text* low = IconGlyph(volumeRow->GetObject(), "Low", Icon::VolumeOff, m.icon);
    Prefer(low->GetObject(), m.icon);
    Slider* volume = MakeSlider(volumeRow->GetObject(), "Slider");
    // The slider takes the width that the two glyphs leave over.
    Stretchy(volume->GetObject(), false);
    // The music's volume carries over from one visit of the menu to the next.
    const PlaylistManager* manager = PlaylistManager::Instance.Get();
    // With no manager the slider starts at 1. No change event is raised, so showing the stored
    // volume doesn't count as the user setting it.
    volume->SetValueWithoutNotify(manager ? manager->Volume : 1.f);
    player->volumeSlider = volume;
    Text* high = IconGlyph(volumeRow->GetObject(), "High", Icon::VolumeUp, m.icon);
    Prefer(high->GetObject(), m.icon);
    return player;
}

}  // namespace

// --- The mini player ---

BottomPlayerController* BuildMiniPlayer(Object* root, AudioPlayerController* player, bool menus) {
    const Sizes& m = Metrics();
    // The controller sits on the root and the visible bar is its child, so hiding the bar doesn't
    // deactivate the controller that has to show it again.
    auto* bar = root->AddComponent<BottomPlayerController>();
    bar->audioPlayer = player;
    Object* face = Panel(root, "Bar", Surface::Raised, true);
    Place(face);
    // The whole face is a button, with the round buttons as its children on top: a press on one of
    // those is its own, and a press elsewhere on the bar goes to this one.
    auto* main = face->AddComponent<Button>();
    StateLayer(face, main, m.radiusLarge);
    bar->mainButton = main;
    auto* row = Arrange(face, false, m.gap / 2);
    row->SetChildForceExpandHeight(false);
    row->SetChildAlignment(TextAnchor::MiddleLeft);
    const float pad = Space(1.5f);
    // The order is left, right, top, bottom. The left padding equals the top and bottom ones, so
    // the picture has an even margin; the right is doubled to keep the last round button off the
    // rounded end.
    row->SetPadding({pad, pad * 2, pad, pad});
    const float art = BrandManager::IsVR() ? 88.f : 136.f, button = BrandManager::IsVR() ? 64.f : 112.f;
    Object* frame = Group(face, "Thumbnail");
    Prefer(frame, art, art);
    bar->thumbnail = Art(frame);
    Text* title = Label(face, "Title", "", Style::Body, TextAnchor::MiddleLeft);
    title->ellipsis = true;
    // A single line, cut with an ellipsis. The title takes the width left over, which pushes the
    // buttons to the right end of the bar.
    title->wrap = false;
    Stretchy(title->GetObject(), false);
    // As the row doesn't stretch its children's height, the title is given the picture's height
    // and its text is centred against the picture.
    Prefer(title->GetObject(), -1, art);
    bar->title = title;
    bar->previousButton = RoundButton(face, "PreviousButton", Icon::SkipPrevious, button);
    bar->playButton = RoundButton(face, "PlayButton", Icon::Play, button, Kind::Filled);
    bar->pauseButton = RoundButton(face, "PauseButton", Icon::Pause, button, Kind::Filled);
    bar->nextButton = RoundButton(face, "NextButton", Icon::SkipNext, button);
    bar->addTrackButton = RoundButton(face, "AddTrackButton", Icon::PlaylistAdd, button);
    // Only the menus' bar hands over its face for hiding; for the one in the playlist `bar` stays
    // unset.
    if (menus) bar->bar = face;
    return bar;
}

// Builds the header first, then the three panels on top of one another in "Content", and last
// connects the controllers to the header buttons and to each other.
AudioArea BuildAudioArea(Object* panel, Button* back, TabController* tabs) {
    const Sizes& m = Metrics();
    const bool vr = BrandManager::IsVR();
    auto* ui = panel->AddComponent<AudioPlayerUIController>();
    if (Object* t = panel->Find("Title")) ui->titleText = t->GetComponent<Text>();
    ui->tabs = tabs;
    // Header buttons: at the right of the title on a headset (back last), at the right of the
    // back button on a phone.
    const float title = FontSize(Style::Display) * 1.5f;
    // On a headset this centres the buttons on the title line, which starts one pad below the top:
    // with a title 60 high and a control of 40, they would start 10 units below the title's top.
    const float top = vr ? m.pad + (title - m.control) / 2 : m.pad / 2;
    const float width = m.buttonWidth * 0.7f;
    // The distance from the panel's right edge to the next header button, which grows when a back
    // button is made here. With a pad of 40, a width of 100 and a gap of 20, back would span 40 to
    // 140 and edit 160 to 260.
    float right = vr ? m.pad : m.pad / 2;
    if (!back) {
        back = MakeButton(panel, "BackButton", "Back", Icon::Back, Kind::Ghost);
        Place(back, {1, 1}, {1, 1}, {-right - width, -top - m.control, -right, -top});
        right += width + m.gap;
    }
    ui->backButton = back;
    Button* edit = MakeButton(panel, "OptionsButton", "Edit", Icon::Tune, Kind::Outlined);
    Place(edit, {1, 1}, {1, 1}, {-right - width, -top - m.control, -right, -top});
    ui->optionsButton = edit->GetObject();
    Button* done = MakeButton(panel, "DoneButton", "Done", Icon::Check);
    // Exactly the place of the edit button. Done starts hidden, so the two can take turns there
    // without the header shifting.
    Place(done, {1, 1}, {1, 1}, {-right - width, -top - m.control, -right, -top});
    done->GetObject()->SetActive(false);

    // The margins apply to a headset only; on a phone the panels run from edge to edge and add
    // their own padding. The top offset leaves the header free in both cases.
    Object* content = Group(panel, "Content", {0, 0}, {1, 1}, {vr ? m.pad : 0.f, vr ? m.pad / 2 : 0.f,
                                                                 vr ? -m.pad : 0.f, -PanelContentTop()});
    BuildPicker(content, vr);
    // Before the playlist, which needs the player for its small bar.
    AudioPlayerController* player = BuildPlayer(content, vr);
    BuildPlaylist(content, player, vr);
    // The controllers are fetched back by object name and used unchecked, so "Picker", "Playlist"
    // and "Player" must match the names given in the build functions above.
    auto* playlist = content->Find("Playlist")->GetComponent<AudioPlaylistController>();
    playlist->BackButton = back;
    playlist->ShowOptionsButton = edit;
    playlist->DoneButton = done;
    ui->audioOnlyPanel = content->Find("Picker");
    ui->playlistPanel = content->Find("Playlist");
    ui->audioPlayerPanel = content->Find("Player");
    // Copied from the picker's controller, so this has to come after BuildPicker has set it.
    ui->categoryPicker = content->Find("Picker")->GetComponent<AudioOnly>()->categoryPicker;
    // Until the navigation says which, none shows.
    for (Object* sub : {ui->audioOnlyPanel.Get(), ui->playlistPanel.Get(), ui->audioPlayerPanel.Get()}) sub->SetActive(false);
    return {ui, player};
}

}  // namespace lv
