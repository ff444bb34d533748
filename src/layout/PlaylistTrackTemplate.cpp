// A row of the playlist: on a raised face (the row's main button), the grab handle and the
// delete button in edit mode, the track's picture (an icon while it loads), its title and
// its progress.
#include "audio/PlaylistTrackControler.h"
#include "layout/AudioAreaLayout.h"
#include "layout/Widgets.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/widgets/ReorderableListHandle.h"
#include "shell/BrandManager.h"
#include "store/RatioImage.h"

namespace lv {

namespace {
using namespace widgets;

void BuildRow(Object& root) {
    const Sizes& m = Metrics();
    const bool vr = BrandManager::IsVR();
    const float height = vr ? 104.f : 168.f, pad = Space(1.5f);
    Ui::RectOf(&root);
    Prefer(&root, -1, height);
    auto* row = root.AddComponent<PlaylistTrackControler>();
    // The face clips its content: out of the list's view, the row costs the pointer and the
    // renderer only its face.
    Object* face = Panel(&root, "Face", Surface::Raised, true);
    auto* main = face->AddComponent<Button>();
    StateLayer(face, main, m.radiusLarge);
    row->mainButton = main;
    auto* line = Arrange(face, false, Space(2));
    line->SetChildForceExpandHeight(false);
    line->SetChildAlignment(TextAnchor::MiddleLeft);
    line->SetPadding({pad, pad, pad, pad});

    // The handle: a wide target for a finger, the icon in its middle.
    Object* handle = Group(face, "GrabHandle");
    Prefer(handle, vr ? 56.f : 96.f, height - 2 * pad);
    auto* target = handle->AddComponent<Image>();
    target->color.a = 0;
    handle->AddComponent<ReorderableListHandle>();
    Place(IconGlyph(handle, "Icon", Icon::DragHandle, m.icon, ColorType::light));
    row->grabHandle = handle;

    const float art = height - 2 * pad;
    Object* frame = Group(face, "Thumbnail");
    Prefer(frame, art * 1.4f, art);
    MakeSurface(frame, Surface::Field, true)->raycastTarget = false;
    row->thumbnail = Picture(frame, "Picture", AspectMode::EnvelopeParent);
    Text* loading = IconGlyph(frame, "Loading", Icon::Music, m.icon);
    Place(loading);
    row->loadingIndicator = loading->GetObject();

    // The title over the progress.
    Object* words = Group(face, "Words");
    Stretchy(words, false);
    Prefer(words, -1, art);
    Text* name = Label(words, "Name", "", Style::Body, TextAnchor::MiddleLeft);
    name->ellipsis = true;
    name->wrap = false;
    Place(name, {0, 0.4f}, {1, 1});
    row->nameText = name;
    Slider* progress = MakeSlider(words, "Progress");
    Place(progress, {0, 0}, {1, 0.4f});
    // It shows progress only: presses go to the row.
    progress->interactable = false;
    if (Object* hit = progress->GetObject()->Find("Hit")) hit->GetComponent<Image>()->raycastTarget = false;
    if (Object* knob = progress->GetObject()->Find("Handle Slide Area")) knob->SetActive(false);
    row->progressSlider = progress;

    Button* remove = IconButton(face, "DeleteButton", Icon::Delete);
    Prefer(remove->GetObject(), art, art);
    row->deleteButton = remove;
}
}  // namespace

void RegisterPlaylistTrackTemplate() { Template::Register(kPlaylistTrackTemplate, BuildRow); }

}  // namespace lv
