/*
 * Fills a grid with tracks to tick and hands the ticked ones to the playlist. Enabling the
 * component starts a routine that asks for the catalogue and then sets up the category tiles. A
 * chosen tile or a changed tag sets the filter, and each such change rebuilds the grid through a
 * second routine. Ticks live in a list beside the cards, so they outlast a rebuild, while the
 * cards point into the catalogue, which must stay held as long as they exist.
 */
#include "audio/AudioOnly.h"

#include <algorithm>

#include "audio/PlaylistManager.h"
#include "data/Database.h"
#include "menus/CategoryPicker.h"
#include "menus/ContentItem.h"
#include "menus/SceneConstructor.h"
#include "menus/TagContainer.h"
#include "menus/mobileStates.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "shell/BrandManager.h"
#include "shell/ChildList.h"
#include "shell/Loading.h"

namespace lv {

void AudioOnly::Awake() {
    const Handle<AudioOnly> self(this);
    if (Button* b = AddToPlaylistButton.Get()) b->onClick.AddListener([self] {
        if (self) self->AddToPlaylist();
    });
}

void AudioOnly::OnEnable() { StartRoutine(Showing()); }

// Only the cards go here; the ticks stay until the next showing clears them.
void AudioOnly::OnDisable() {
    if (GridLayoutGroup* g = grid.Get()) DestroyAllChildren(g->GetObject());
}

// Polls the picker after each frame's updates. With no picker set, the list counts as showing, so
// the toolbar appears.
void AudioOnly::LateUpdate() {
    if (Object* bar = toolbar.Get()) {
        const bool list = !(categoryPicker && categoryPicker->GetObject()->ActiveSelf());
        if (bar->ActiveSelf() != list) bar->SetActive(list);
    }
}

Routine AudioOnly::Showing() {
    co_await NextFrame();
    // Ticks from an earlier showing do not carry over.
    toAdd.clear();
    const Handle<AudioOnly> self(this);
    Database::GetExperiences([self](const FbDatabase::Experiences& catalogue) {
        AudioOnly* s = self.Get();
        // The answer may come after the screen was closed or destroyed; nothing is touched then.
        if (!s || !s->IsActiveAndEnabled()) return;
        s->_catalogue = Database::LoadedExperiences();
        // Kept only if it owns the very catalogue passed in. Otherwise it is dropped and
        // ListTracks does nothing, since its raw track pointers would have no owner.
        if (s->_catalogue.get() != &catalogue) s->_catalogue.reset();
        s->_audioTags = catalogue.AudioTags();
        if (CategoryPicker* picker = s->categoryPicker.Get()) {
            if (s->_audioTags.empty()) {
                picker->Hide();
            } else {
                picker->SetUp(catalogue, s->_audioTags, [self](std::optional<std::string> tag) {
                    AudioOnly* s = self.Get();
                    if (!s) return;
                    // A tile that stands for every tag passes none: every music tag then.
                    s->tagFilter = tag ? std::vector<std::string>{*tag} : s->_audioTags;
                    if (TagContainer* tags = s->tagContainer.Get()) {
                        OrderedMap<std::string, bool> map;
                        // The panel opens matching the tile: with tags a, b, c and tile b, only b
                        // is on.
                        for (const std::string& t : s->_audioTags)
                            map[t] = std::find(s->tagFilter->begin(), s->tagFilter->end(), t) != s->tagFilter->end();
                        tags->SetUp(std::move(map), [self] {
                            if (AudioOnly* s = self.Get()) {
                                s->tagFilter = s->tagContainer->TagsOn();
                                s->ListTracks();
                            }
                        });
                    }
                    s->ListTracks();
                });
                picker->Show();
            }
        }
        if (TagContainer* tags = s->tagContainer.Get()) tags->Hide();
        // The filter is not reset on showing, so an earlier choice still applies to this first
        // list.
        s->ListTracks();
    });
}

// The result points into `catalogue`, which must outlive it. Ids are compared as they are, so a
// track without one counts as listed once the playlist holds another without one.
std::vector<const FbDatabase::Audio*> AudioOnly::TracksFor(const FbDatabase::Experiences& catalogue, const Tags& filter,
                                                           const std::vector<Audio>& playlist) {
    std::vector<const Audio*> tracks;
    for (const Audio* a : FbDatabase::Content::FilterByTags(catalogue.Audios(), filter)) {
        const bool listed = std::any_of(playlist.begin(), playlist.end(), [a](const Audio& p) { return p.Id == a->Id; });
        if (!listed) tracks.push_back(a);
    }
    // Stable, so equal orders keep their catalogue order: A2, B1, C2 becomes B, A, C.
    std::stable_sort(tracks.begin(), tracks.end(), [](const Audio* x, const Audio* y) { return x->Order < y->Order; });
    return tracks;
}

void AudioOnly::ListTracks() {
    GridLayoutGroup* g = grid.Get();
    if (!g || !_catalogue) return;
    DestroyAllChildren(g->GetObject());
    if (Loading* loading = Loading::Instance.Get()) loading->SetVisible(true);
    PlaylistManager* m = PlaylistManager::Instance.Get();
    // Without a playlist manager nothing is left out.
    std::vector<const Audio*> tracks = TracksFor(*_catalogue, tagFilter, m ? m->GetAudioPlaylist() : Database::Playlist{});
    if (ScrollRect* scroll = scrollRect.Get()) scroll->ScrollToTop();
    // A fill still running for the previous filter must end first, or its cards would mix with the
    // new ones.
    StopRoutine(_fill);
    if (IsActiveAndEnabled()) _fill = StartRoutine(Filling(std::move(tracks)));
    if (Loading* loading = Loading::Instance.Get()) loading->SetVisible(false);
}

Routine AudioOnly::Filling(std::vector<const Audio*> tracks) {
    const Handle<GridLayoutGroup> g = grid;
    if (!g) co_return;
    const bool vr = BrandManager::IsVR();
    const int columns = vr ? AudioColumns : AudioColumnsMobile;
    g->SetConstraint(GridConstraint::FixedColumnCount);
    g->SetConstraintCount(columns);
    // Without a viewport the grid's parent gives the width, and without either it is 0.
    const RectTransform* view = viewport ? viewport.Get() : g->GetRectTransform()->ParentRect();
    const float width = view ? view->GetRect().width : 0;
    // The geometry of the catalogue screens' music step, so the cards look the same.
    const auto geo = SceneConstructor::ComputeGrid(vr, columns, vr ? AudioCellHeight : AudioCellHeightMobile, width,
                                                   g->Padding(), g->Spacing());
    g->SetCellSize(geo.cellSize);
    // Only the vertical gap is replaced, and only when the geometry gives one.
    if (geo.verticalSpacing) g->SetSpacing({g->Spacing().x, *geo.verticalSpacing});
    const Handle<AudioOnly> self(this);
    co_await Repopulating<ContentItem>(g->GetObject(), audioItem, std::move(tracks),
                                       [self](ContentItem* card, const Audio* track) {
                                           AudioOnly* s = self.Get();
                                           if (!card || !s) return;
                                           // The tick is restored from toAdd, as the card is new
                                           // after every filter change. The captured track pointer
                                           // relies on _catalogue staying held.
                                           card->SetUpSelectable(*track, s->IsSelected(*track), [self, track](bool on) {
                                               if (AudioOnly* s = self.Get()) s->Select(*track, on);
                                           });
                                       });
}

bool AudioOnly::IsSelected(const Audio& track) const {
    for (const auto& [a, on] : toAdd)
        if (a.Id == track.Id) return on;
    return false;
}

// Unticking keeps the entry with false, so its place is not lost: tick A, tick B, untick A, tick A
// again still adds A before B.
void AudioOnly::Select(const Audio& track, bool selected) {
    for (auto& [a, on] : toAdd)
        if (a.Id == track.Id) {
            on = selected;
            return;
        }
    toAdd.emplace_back(track, selected);
}

// With nothing ticked the playlist is left alone, but the app still moves on to the playlist
// screen.
void AudioOnly::AddToPlaylist() {
    std::vector<Audio> chosen;
    for (const auto& [a, on] : toAdd)
        if (on) chosen.push_back(a);
    if (PlaylistManager* m = PlaylistManager::Instance.Get(); m && !chosen.empty()) m->AddToPlaylist(chosen);
    toAdd.clear();
    if (mobileStates* states = mobileStates::Instance.Get()) states->appState(mbStates::playlist);
}

std::vector<ContentItem*> AudioOnly::Cards() const { return ContentItem::CardsOf(grid.Get()); }

}  // namespace lv
