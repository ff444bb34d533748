// A row of the downloads screen: thumbnail at the left; name, size and versions; at the
// bottom right the download button (which widens to hold the progress while it downloads)
// and the delete button.
#include "layout/DownloadsLayout.h"
#include "layout/Widgets.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/BrandManager.h"
#include "shell/UI_Image.h"
#include "store/RatioImage.h"
#include "store/downloads/DownloadableItem.h"

namespace lv {

namespace {
using namespace widgets;

struct RowSizes {
    float height, thumbWidth, nameHeight, detailsHeight, small, large;
};

RowSizes SizesOfRow() {
    if (BrandManager::IsVR()) return {216, 320, 48, 36, 352, 980};
    return {348, 256, 60, 44, 300, 500};
}

// A text of a details line, at a fixed width so the line does not shift as values change.
Text* Detail(Object* row, const std::string& name, const std::string& text, float width, bool muted = false) {
    Text* t = Label(row, name, text, Style::Caption, TextAnchor::MiddleLeft, ColorType::light, muted);
    t->wrap = false;
    Prefer(t->GetObject(), width);
    return t;
}

// A caption and its value side by side ("Latest version" "6/8/2019").
Text* Pair(Object* row, const std::string& name, const std::string& caption) {
    const bool vr = BrandManager::IsVR();
    Detail(row, name + "Caption", caption, vr ? 190 : 250, true);
    return Detail(row, name, "", vr ? 170 : 220);
}

void BuildRow(Object& root) {
    const Sizes& m = Metrics();
    const RowSizes s = SizesOfRow();
    const float inset = Space(2);
    Place(&root);
    Prefer(&root, -1, s.height);
    auto* item = root.AddComponent<DownloadableItem>();
    item->smallWidth = s.small;
    item->largeWidth = s.large;

    Object* face = Panel(&root, "Face", Surface::Raised, true);
    Place(face);
    Object* frame = Panel(face, "ThumbnailFrame", Surface::Field, true);
    const float thumbHeight = s.thumbWidth * 9 / 16;
    Place(frame, {0, 1}, {0, 1}, {inset, -inset - thumbHeight, inset + s.thumbWidth, -inset});
    // Until its picture comes (or when it cannot be had), the frame shows a picture icon.
    Place(IconGlyph(frame, "Placeholder", Icon::Image, Metrics().iconLarge));
    item->thumbnail = Picture(frame, "Thumbnail", AspectMode::EnvelopeParent);

    const float left = inset + s.thumbWidth + m.gap;
    Text* name = Label(face, "Name", "", Style::Title, TextAnchor::MiddleLeft);
    Place(name, {0, 1}, {1, 1}, {left, -inset - s.nameHeight, -inset, -inset});
    item->nameText = name;

    // Size and the two versions: one line on the headset, two on a phone.
    float y = inset + s.nameHeight;
    auto details = [&](const std::string& rowName) {
        auto* row = Row(face, rowName, Space(1.5f));
        row->SetChildAlignment(TextAnchor::MiddleLeft);
        Place(row, {0, 1}, {1, 1}, {left, -y - s.detailsHeight, -inset, -y});
        y += s.detailsHeight;
        return row->GetObject();
    };
    Object* first = details("Details");
    item->sizeText = Detail(first, "Size", "", BrandManager::IsVR() ? 130 : 150);
    item->latestVersionText = Pair(first, "LatestVersion", "Latest version");
    item->installedVersionText = Pair(BrandManager::IsVR() ? first : details("Installed"), "InstalledVersion", "On this device");

    // The buttons along the bottom, right-aligned; the delete button at the far right.
    Button* remove = IconButton(face, "DeleteButton", Icon::Delete, Kind::Outlined);
    Place(remove, {1, 0}, {1, 0}, {-inset - m.control, inset, -inset, inset + m.control});
    item->deleteButton = remove;
    Button* download = MakeButton(face, "DownloadButton", "Download", Icon::Download);
    RectTransform* rt = RectTransform::Of(download->GetObject());
    rt->SetAnchors({1, 0}, {1, 0});
    rt->SetPivot({1, 0});
    rt->SetSizeDelta({s.small, m.control});
    rt->SetAnchoredPosition({-inset - m.control - m.gap, inset});
    item->downloadButton = download;
    item->downloadLabel = CaptionOf(download);
    // The progress fills the button from the left, under its caption.
    // The button lays out its caption and icon; these keep their own places.
    auto own = [](Object* o) { o->AddComponent<LayoutElement>()->ignoreLayout = true; };
    Object* bar = Group(download->GetObject(), "Progress");
    own(bar);
    bar->SetSiblingIndex(0);
    auto* fill = bar->AddComponent<Image>();
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillOrigin = FillOrigin::Bottom;  // a linear fill's start: the left
    fill->SetFillAmount(0);
    fill->cornerRadius = m.radiusSmall;
    fill->raycastTarget = false;
    auto* themed = bar->AddComponent<UI_Image>();
    themed->colorType = ColorType::light;
    themed->colorAlpha = 0.3f;
    item->progressBar = fill;
    Text* speed = Label(download->GetObject(), "Speed", "", Style::Caption, TextAnchor::MiddleLeft, OnColor(ColorType::primary));
    own(speed->GetObject());
    Place(speed, {0, 0}, {0.3f, 1}, {Space(3), 0, 0, 0});
    item->speedText = speed;
    Text* bytes = Label(download->GetObject(), "Downloaded", "", Style::Caption, TextAnchor::MiddleRight, OnColor(ColorType::primary));
    own(bytes->GetObject());
    Place(bytes, {0.7f, 0}, {1, 1}, {0, 0, -Space(3), 0});
    item->downloadedText = bytes;

    Text* failure = Label(face, "Failure", "", Style::Caption, TextAnchor::MiddleLeft, ColorType::secondary);
    Place(failure, {0, 0}, {1, 0}, {left, inset, -inset - m.control - m.gap - s.small - m.gap, inset + m.control});
    item->failureText = failure;
}
}  // namespace

void RegisterDownloadableItemTemplate() { Template::Register(kDownloadableItemTemplate, BuildRow); }

}  // namespace lv
