/*
 * Fills the downloads list from the catalogue and shows or hides its rows by two independent
 * filters. Start binds the switches, whose listeners replace _typeFilter or _statusFilter and then
 * refilter. OnEnable asks for the catalogue and starts a routine that adds the rows, each one
 * filtered as it arrives. The screen holds the catalogue through a shared pointer because the rows
 * keep plain pointers into it, and _generation lets a late catalogue answer see that its list has
 * been dropped.
 */
#include "store/downloads/DownloadManager.h"

#include <algorithm>
#include <cctype>

#include "contentserver/CSSyncPopup.h"
#include "data/Database.h"
#include "data/LocalMetadata.h"
#include "menus/CategoryPicker.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "shell/ChildList.h"
#include "shell/PopUpController.h"
#include "store/downloads/DownloadableItem.h"

namespace lv {

namespace {

using FbDatabase::Content;
using FbDatabase::ContentType;

std::string Folded(const std::optional<std::string>& s) {
    std::string out = s.value_or("");
    // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
    // above 127 become where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Newest first; equal versions by title (letters compared without case first).
bool Before(const Content* a, const Content* b) {
    if (a->Version != b->Version) return a->Version > b->Version;
    const std::string fa = Folded(a->Title), fb = Folded(b->Title);
    if (fa != fb) return fa < fb;
    // Settles titles that differ only in case, so their order does not hang on the input: "Abc"
    // comes before "abc".
    return a->Title.value_or("") < b->Title.value_or("");
}

bool HasTag(const Content& item, const std::string& tag) {
    return item.Tags && std::find(item.Tags->begin(), item.Tags->end(), tag) != item.Tags->end();
}

}  // namespace

void DownloadManager::Brand(const lv::Brand& brand) { _brandId = brand.BrandId; }

void DownloadManager::SetUpCategories() {
    CategoryPicker* picker = categoryPicker.Get();
    // Called both when the catalogue arrives and when the picker is shown. Whichever comes too
    // early returns here, and the later call does the work.
    const auto catalogue = _pickerCatalogue;
    if (!picker || !catalogue) return;
    const Handle<DownloadManager> self(this);
    picker->SetUp(*catalogue, catalogue->AudioTags(), [self](std::optional<std::string> tag) {
        if (DownloadManager* s = self.Get()) {
            s->_audioTag = std::move(tag);
            s->UpdateFiltering();
        }
    });
}

void DownloadManager::Start() {
    const Handle<DownloadManager> self(this);
    Database::GetExperiences([self](const FbDatabase::Experiences& experiences) {
        DownloadManager* screen = self.Get();
        if (!screen) return;
        screen->_pickerCatalogue = Database::LoadedExperiences();
        // The loaded catalogue is shared only if it is the very object passed to this callback.
        // Otherwise a copy is taken, since the reference is not ours to keep.
        if (!screen->_pickerCatalogue || screen->_pickerCatalogue.get() != &experiences)
            screen->_pickerCatalogue = std::make_shared<const FbDatabase::Experiences>(experiences);
        screen->SetUpCategories();
    });

    auto type = [this](RowTest f) { _typeFilter = std::move(f); };
    auto status = [this](RowTest f) { _statusFilter = std::move(f); };
    auto picker = [this](bool shown) {
        if (CategoryPicker* p = categoryPicker.Get()) {
            if (!shown) return p->Hide();
            p->Show();
            SetUpCategories();  // its tiles are sized from the area it shows in
        }
    };
    SetUpFilter([type, picker](RowTest f) { type(std::move(f)); picker(false); }, videosToggle.Get(),
                [](DownloadableItem& r) { return r.Content()->ContentType == ContentType::Video; });
    SetUpFilter(
        [this, type, picker](RowTest f) {
            // The old category is dropped, so no audio row passes until the picker's callback sets
            // a new one and refilters.
            type(std::move(f));
            _audioTag.reset();
            picker(true);
        },
        audiosToggle.Get(),
        [this](DownloadableItem& r) {
            // Reads _audioTag at the time of each test, so choosing another category needs no new
            // filter, only another pass over the rows.
            return r.Content()->ContentType == ContentType::Audio && _audioTag && HasTag(*r.Content(), *_audioTag);
        });
    SetUpFilter([type, picker](RowTest f) { type(std::move(f)); picker(false); }, guidesToggle.Get(),
                [](DownloadableItem& r) { return r.Content()->ContentType == ContentType::Guide; });
    SetUpFilter(status, updatesToggle.Get(), [](DownloadableItem& r) { return r.UpdateAvailable(); });
    SetUpFilter(status, onlineToggle.Get(), [](DownloadableItem& r) { return !r.Installed(); });
    SetUpFilter(status, localToggle.Get(), [](DownloadableItem& r) { return r.Installed(); });
    SetUpFilter(status, allToggle.Get(), [](DownloadableItem&) { return true; });

    if (Button* sync = syncButton.Get())
        sync->onClick.AddListener([this] {
            if (PopUpController* popUps = PopUpController::Instance.Get()) popUps->Display<CSSyncPopup>(syncPopupTemplate);
        });
}

void DownloadManager::SetUpFilter(std::function<void(RowTest)> setter, Toggle* toggle, RowTest filter) {
    // A missing switch is skipped. If no switch of a group starts on, that group's filter keeps
    // its default, which rejects every row.
    if (!toggle) return;
    auto changed = [this, setter = std::move(setter), filter = std::move(filter)](bool on) {
        // Switching off changes nothing: the filter stays until another of the group comes on.
        if (!on) return;
        setter(filter);
        UpdateFiltering();
    };
    toggle->onValueChanged.AddListener(changed);
    changed(toggle->IsOn());
}

void DownloadManager::OnEnable() {
    PopUpController::OnPanelSet.Add(this, &DownloadManager::OnPanelSet);
    Fill();
}

void DownloadManager::OnDisable() {
    PopUpController::OnPanelSet.Remove(this, &DownloadManager::OnPanelSet);
    DestroyRows();
}

void DownloadManager::OnPanelSet(bool open) {
    // Only closing matters: a pop-up may have changed the store while it was open.
    if (!open) Refresh();
}

void DownloadManager::DestroyRows() {
    // Makes catalogue answers still under way stale: a Fill that noted generation 5 finds 6 after
    // the screen is hidden, and its callback returns without adding rows.
    ++_generation;
    // The fill routine has to stop before the children go, or it would keep adding rows to the
    // emptied list.
    if (_filling) StopRoutine(_filling);
    _filling = {};
    if (Object* parent = list.Get()) DestroyAllChildren(parent);
    _rows.clear();
}

void DownloadManager::Fill() {
    DestroyRows();
    // Read after DestroyRows has raised it, so this request carries the newest number.
    const int generation = _generation;
    const Handle<DownloadManager> self(this);
    Database::GetExperiences([self, generation](const FbDatabase::Experiences& experiences) {
        DownloadManager* screen = self.Get();
        // A screen hidden (or shown again) meanwhile fills its own list.
        if (!screen || screen->_generation != generation || !screen->IsActiveAndEnabled()) return;
        screen->_catalogue = Database::LoadedExperiences();
        if (!screen->_catalogue || screen->_catalogue.get() != &experiences)
            screen->_catalogue = std::make_shared<const FbDatabase::Experiences>(experiences);
        const auto& c = *screen->_catalogue;
        std::vector<const Content*> items;
        for (const auto* v : c.Videos()) items.push_back(v);
        for (const auto* a : c.Audios()) items.push_back(a);
        for (const auto* g : c.Guides()) items.push_back(g);
        // The tutorial is not part of the catalogue. Its address is kept like the others, so it
        // too must outlive the rows.
        items.push_back(&LocalMetadata::Tutorial());
        std::stable_sort(items.begin(), items.end(), Before);
        // A member and not a local, because the rows arrive over several frames and all of them
        // add to the same answer.
        screen->_fillAny = false;
        if (Object* parent = screen->list.Get())
            screen->_filling = screen->StartRoutine(Repopulating<DownloadableItem>(
                parent, screen->rowTemplate, items, [self](DownloadableItem* row, const Content* item) {
                    DownloadManager* s = self.Get();
                    if (!s || !row) return;
                    s->_rows.emplace_back(row);
                    row->GetObject()->SetName(item->Id.value_or("item"));  // scripts find rows by Id
                    // Must come before Filter: the kind filters read the row's Content, which is
                    // null until SetUp.
                    row->SetUp(*item);
                    s->Filter(*row, s->_fillAny);
                }));
        screen->ShowNotice(false);  // until a row passes
    });
}

void DownloadManager::ShowNotice(bool any) {
    if (Object* notice = noContent.Get()) notice->SetActive(!any);
}

void DownloadManager::Filter(DownloadableItem& row, bool& any) {
    // The status test, which may ask the store, is skipped for rows of the wrong kind.
    const bool visible = _typeFilter(row) && _statusFilter(row);
    row.GetObject()->SetActive(visible);
    // Only ever raised here, so the caller clears it before a pass: hidden, shown, hidden ends as
    // true and the notice stays off.
    if (visible) any = true;
    ShowNotice(any);
}

void DownloadManager::UpdateFiltering() {
    bool any = false;
    for (const auto& h : _rows)
        if (DownloadableItem* row = h.Get()) Filter(*row, any);
    // Needed for an empty list, where Filter never runs and the notice would keep its old state.
    ShowNotice(any);
    OnFilterChange.Invoke();
}

void DownloadManager::Refresh() {
    // Hidden rows are updated too, so their texts and buttons are current if the filtering below
    // brings them back.
    for (const auto& h : _rows)
        if (DownloadableItem* row = h.Get()) row->UpdateState();
    UpdateFiltering();
}

}  // namespace lv
