/*
 * Leads the user through picking a scene, an audio track and an optional guide, then confirms and
 * plays them. CheckPicks is the hub: picks and undo steps change the shared picks or tag filters
 * and call it, and it rebuilds the side panel and enters the step of the first missing pick. Each
 * step asks the database for the catalogue and fills the grid from the callback, where a serial
 * number rejects answers meant for an earlier step. Picks are raw pointers into a catalogue, so
 * the catalogues used are held until the screen is disabled.
 */
#include "menus/SceneConstructor.h"

#include <algorithm>
#include <cmath>

#include "data/Analytics.h"
#include "data/Database.h"
#include "data/LocalMetadata.h"
#include "experiences/InteractiveLoader.h"
#include "input/BackController.h"
#include "menus/CategoryPicker.h"
#include "menus/ContentItem.h"
#include "menus/LeftPanel.h"
#include "menus/SceneResult.h"
#include "menus/TagContainer.h"
#include "menus/mobileBackController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "playback/AudioVisualPlayer.h"
#include "shell/BrandManager.h"
#include "shell/ChildList.h"

namespace lv {

namespace {

// Scenes and audio have two prompts each: the question goes with the category picker, the numbered
// step with the list that follows. Guides have no categories and so only one.
constexpr const char* kStepScene = "What type of scene are you looking for?";
constexpr const char* kStepVideo = "Step 1: Choose a video";
constexpr const char* kStepBenefits = "What type of benefits are you looking for?";
constexpr const char* kStepAudio = "Step 2: Choose an audio track";
constexpr const char* kStepGuide = "Optional step: Choose a guided meditation track";
constexpr const char* kStepConfirm = "Step 3: Confirm";

// The range constructor converts each pointer to the base type; the new list points at the same
// items.
template <class T> std::vector<const FbDatabase::Content*> AsContents(const std::vector<const T*>& items) {
    return {items.begin(), items.end()};
}

void OnClick(const Handle<Button>& b, std::function<void()> fn) {
    if (Button* button = b.Get()) button->onClick.AddListener(std::move(fn));
}

}  // namespace

// --- Status line ---

void SceneConstructor::SetStatus(std::string text) {
    // The text is remembered even when it is not shown, so the tag panel's done button can put the
    // latest prompt back.
    _status = std::move(text);
    // While the tag panel is open the line keeps its own prompt.
    if (tagContainer && tagContainer->IsShown()) return;
    if (Text* t = statusText.Get()) t->SetText(_status);
}

// Interactives take no guide. With nothing picked, or a pick that is not a video, the cast gives
// null and the answer is true.
bool SceneConstructor::GuideAllowed() const {
    if (interactive) return false;
    const auto* video = dynamic_cast<const Video*>(picked.Content);
    return !(video && video->DisallowGuide);
}

// --- Lifecycle ---

void SceneConstructor::Start() {
    // The callbacks capture a handle instead of `this` and test it first, since a button may call
    // them after this component is gone.
    const Handle<SceneConstructor> self(this);
    OnClick(tagButton, [self] {
        if (self && self->statusText) self->statusText->SetText(BrowseByCategory);
    });
    OnClick(tagDoneButton, [self] {
        if (self && self->statusText) self->statusText->SetText(self->_status);
    });
    OnClick(backButton, [self] {
        if (self) self->OnBack();
    });
    if (SceneResult* result = sceneResult.Get()) {
        // Builds a remove callback for one pick. Only that pick is cleared: removing the video
        // keeps the audio, so choosing another video skips the audio step.
        auto clear = [self](auto member) {
            return [self, member] {
                if (!self) return;
                self->picked.*member = nullptr;
                self->CheckPicks();
            };
        };
        result->SetUpButtons([self] { if (self) self->Play(); }, clear(&Picked::Content), clear(&Picked::Audio),
                             clear(&Picked::Guide));
    }
}

void SceneConstructor::OnEnable() {
    const Handle<SceneConstructor> self(this);
    // There is one back handler for the whole program; enabling this screen replaces the previous
    // one. If the screen no longer exists, the handler reports the press as not handled.
    BackController::OnBack = [self] { return self ? self->OnBack() : false; };
    Restart();
    if (LeftPanel* panel = leftPanel.Get()) {
        panel->SetVisible(true);
        panel->GetObject()->SetActive(false);
        panel->GetObject()->SetActive(true);
    }
}

// The order matters: picks and the running fill point into the catalogues, so both are dropped
// before any catalogue is released.
void SceneConstructor::OnDisable() {
    ClearPicks();
    StopRoutine(_fill);
    ClearGrid();
    // Keep just the newest catalogue: of three held, the first two go. The empty check is needed
    // because end() - 1 is not valid on an empty vector.
    if (!_catalogues.empty()) _catalogues.erase(_catalogues.begin(), _catalogues.end() - 1);
    if (LeftPanel* panel = leftPanel.Get()) {
        panel->ClearObjects();
        panel->SetVisible(false);
    }
}

// Filters are reset before CheckPicks runs, otherwise it would enter the scene step with the old
// filter and skip the category picker.
void SceneConstructor::Restart() {
    contentTags.reset();
    audioTags.reset();
    ClearPicks();
    CheckPicks();
}

// --- Steps ---

void SceneConstructor::AddPickCard(const Content& item, const Template& card, const char* caption,
                                   std::function<void()> onClick) {
    // The panel is used without a test here; CheckPicks calls this only after resolving it.
    Object* frame = leftPanel->AddCard(selectedItem);
    if (!frame) return;
    // Set the caption before the card is placed, so that the search for a text cannot find one
    // inside the card.
    if (caption)
        if (Text* t = frame->GetComponentInChildren<Text>(true)) t->SetText(caption);
    // The card goes into the frame's slot when it has one, else under the frame.
    Object* slot = frame->Find("Slot");
    if (auto* c = InstantiateChild<ContentItem>(slot ? slot : frame, card)) c->SetUp(item, std::move(onClick));
}

Routine SceneConstructor::RefreshSidePanel() {
    // Wait until the frame after the cards were added, then switch the panel off and on. The panel
    // is looked up after the wait because it may have gone meanwhile.
    co_await NextFrame();
    if (LeftPanel* panel = leftPanel.Get()) {
        panel->GetObject()->SetActive(false);
        panel->GetObject()->SetActive(true);
    }
}

// Call this after every change to the picks. It redraws the side panel from scratch, then chooses
// the step: a video alone leads to audio, video and audio lead to the guide, and a video that
// disallows guides goes straight to confirmation.
void SceneConstructor::CheckPicks() {
    const Handle<SceneConstructor> self(this);
    if (LeftPanel* panel = leftPanel.Get()) {
        panel->ClearObjects();
        if (contentTags) panel->EnableBack(true);
        auto clearing = [self](auto member) {
            return [self, member] {
                if (!self) return;
                self->picked.*member = nullptr;
                self->CheckPicks();
            };
        };
        if (picked.Content) AddPickCard(*picked.Content, videoItem, nullptr, clearing(&Picked::Content));
        if (picked.Audio) AddPickCard(*picked.Audio, audioItem, "Selected Audio", clearing(&Picked::Audio));
        // A guide picked earlier can outlast a change to a video that disallows guides; its card
        // is then left out.
        if (picked.Guide && GuideAllowed())
            AddPickCard(*picked.Guide, audioItem, "Selected Guide", clearing(&Picked::Guide));
        if (IsActiveAndEnabled()) StartRoutine(RefreshSidePanel());
    }

    if (!picked.Content) {
        UpdatePanels(true);
        ContentState();
    } else if (!picked.Audio) {
        UpdatePanels(true);
        AudioState();
    } else if (GuideAllowed() && !picked.Guide) {
        UpdatePanels(true);
        GuideState();
    } else {
        UpdatePanels(false);
        SetStatus(kStepConfirm);
        ShowTagButton(false);
        // Interactives are confirmed without a guide. If the pick's type does not match the mode,
        // the cast gives null and the result view is not set up.
        if (SceneResult* result = sceneResult.Get()) {
            if (interactive) {
                if (auto* i = dynamic_cast<const Interactive*>(picked.Content)) result->SetUpInteractive(*i, *picked.Audio);
            } else if (auto* v = dynamic_cast<const Video*>(picked.Content)) {
                result->SetUpVideo(*v, *picked.Audio, GuideIfAllowed());
            }
        }
    }
}

// The item picker and the result view exclude each other: one is switched on as the other goes
// off.
void SceneConstructor::UpdatePanels(bool picking) {
    if (Object* o = itemPicker.Get()) o->SetActive(picking);
    if (SceneResult* r = sceneResult.Get()) r->GetObject()->SetActive(!picking);
}

void SceneConstructor::ShowTagButton(bool on) {
    if (Object* o = tagButtonContainer.Get()) o->SetActive(on);
}

void SceneConstructor::HideFilters() {
    if (TagContainer* t = tagContainer.Get()) t->Hide();
    if (CategoryPicker* c = categoryPicker.Get()) c->Hide();
}

void SceneConstructor::ClearGrid() {
    if (GridLayoutGroup* g = grid.Get()) DestroyAllChildren(g->GetObject());
}

// Tells a callback whether its step is still current. If the scene step took serial 5 and the
// audio step then took 6, a late answer carrying 5 is refused.
bool SceneConstructor::Accept(unsigned serial, const FbDatabase::Experiences& catalogue) {
    if (serial != _serial) return false;
    auto loaded = Database::LoadedExperiences();
    // Hold shared ownership, once per catalogue, so that pointers into it survive the database
    // loading another. It is held only if the loaded catalogue is the very object passed in.
    if (loaded.get() == &catalogue &&
        std::find(_catalogues.begin(), _catalogues.end(), loaded) == _catalogues.end())
        _catalogues.push_back(std::move(loaded));
    return true;
}

void SceneConstructor::ContentState() {
    // Hide the tag panel before setting the status, because SetStatus does not touch the line
    // while that panel is shown.
    HideFilters();
    SetStatus(kStepScene);
    ShowTagButton(false);
    ClearGrid();
    const Handle<SceneConstructor> self(this);
    // Taking a new serial makes answers to all earlier requests stale.
    const unsigned serial = ++_serial;
    Database::GetExperiences([self, serial](const FbDatabase::Experiences& catalogue) {
        SceneConstructor* s = self.Get();
        if (!s || !s->Accept(serial, catalogue)) return;
        // Items and tag names are kept in members so that a later tag change can relist them
        // without asking the database again.
        s->_contents = s->interactive ? AsContents(catalogue.Interactives()) : AsContents(catalogue.Videos());
        s->_contentTagNames = s->interactive ? catalogue.InteractiveTags() : catalogue.VideoTags();
        const auto& tags = s->_contentTagNames;
        // A non-empty filter means a category was already chosen, so the list is shown. Otherwise
        // the category picker comes first, provided the catalogue has tags.
        if (s->contentTags && !s->contentTags->empty()) {
            s->ShowTagButton(!tags.empty());
        } else {
            s->ShowTagButton(false);
            if (!tags.empty()) {
                // An empty filter becomes an unset one: OnBack tests only whether a filter is set,
                // and would otherwise count this as a step to undo.
                s->contentTags.reset();
                std::vector<std::string> entries = tags;
                entries.emplace_back(AllScenes);
                if (CategoryPicker* picker = s->categoryPicker.Get()) {
                    picker->SetUp(catalogue, entries, [self](std::optional<std::string> tag) {
                        SceneConstructor* s = self.Get();
                        if (!s) return;
                        // The extra entry means every tag even when the catalogue has no
                        // description for it (unless it is a tag of the items themselves).
                        const auto& names = s->_contentTagNames;
                        const bool all = !tag || (*tag == AllScenes &&
                                                  std::find(names.begin(), names.end(), *tag) == names.end());
                        if (all)
                            s->contentTags = names;
                        else
                            s->contentTags = std::vector<std::string>{*tag};
                        // Re-entering this step does not rebuild the side panel, so its back
                        // button is enabled here.
                        if (LeftPanel* panel = s->leftPanel.Get()) panel->EnableBack(true);
                        // Run the step again; the filter is now non-empty, so this time it goes on
                        // to the list.
                        s->ContentState();
                    });
                    picker->Show();
                }
                return;
            }
        }
        // Without tags there is nothing to choose, so an empty filter is set and everything goes
        // to the list directly.
        if (!s->contentTags) s->contentTags.emplace();
        s->SetUpTagPanel(tags, s->contentTags, [self] {
            if (SceneConstructor* s = self.Get()) {
                // Switching every tag off leaves a set but empty filter: the list is refreshed
                // now, and the next entry into this step shows the category picker.
                s->contentTags = s->TagsOn();
                s->ListContents();
            }
        });
        s->ListContents();
    });
}

void SceneConstructor::ListContents() {
    SetStatus(kStepVideo);
    const Handle<SceneConstructor> self(this);
    // Choosing a card stores the pick and returns to CheckPicks, which moves on to the next
    // missing one.
    RepopulateGeneric<Content>(videoItem, false, Content::FilterByTags(_contents, contentTags),
                               [self](const Content* c) {
                                   if (!self) return;
                                   self->picked.Content = c;
                                   self->CheckPicks();
                               });
}

// Works like the scene step: without a filter the category picker is shown and the callback ends;
// choosing a category sets the filter and enters the step again, which then lists the tracks.
void SceneConstructor::AudioState() {
    HideFilters();
    SetStatus(kStepBenefits);
    ShowTagButton(false);
    ClearGrid();
    const Handle<SceneConstructor> self(this);
    const unsigned serial = ++_serial;
    Database::GetExperiences([self, serial](const FbDatabase::Experiences& catalogue) {
        SceneConstructor* s = self.Get();
        if (!s || !s->Accept(serial, catalogue)) return;
        s->_audios = catalogue.Audios();
        s->_audioTagNames = catalogue.AudioTags();
        const bool filtered = s->audioTags && !s->audioTags->empty();
        s->ShowTagButton(filtered);
        if (!filtered) {
            // Unset, not merely empty, so that OnBack goes on to undo the video instead of the
            // filter.
            s->audioTags.reset();
            if (CategoryPicker* picker = s->categoryPicker.Get()) {
                picker->SetUp(catalogue, s->_audioTagNames, [self](std::optional<std::string> tag) {
                    SceneConstructor* s = self.Get();
                    if (!s) return;
                    // A music tile that stands for every tag passes no name; it then means
                    // every music tag, as "All Scenes" does for videos.
                    s->audioTags = tag ? std::vector<std::string>{*tag} : s->_audioTagNames;
                    s->AudioState();
                });
                picker->Show();
            }
            return;
        }
        s->SetUpTagPanel(s->_audioTagNames, s->audioTags, [self] {
            if (SceneConstructor* s = self.Get()) {
                s->audioTags = s->TagsOn();
                s->ListAudios();
            }
        });
        s->ListAudios();
    });
}

void SceneConstructor::ListAudios() {
    SetStatus(kStepAudio);
    const Handle<SceneConstructor> self(this);
    RepopulateGeneric<Audio>(audioItem, true, Content::FilterByTags(_audios, audioTags), [self](const Audio* a) {
        if (!self) return;
        self->picked.Audio = a;
        self->CheckPicks();
    });
}

void SceneConstructor::GuideState() {
    HideFilters();
    SetStatus(kStepGuide);
    ShowTagButton(false);
    ClearGrid();
    const Handle<SceneConstructor> self(this);
    const unsigned serial = ++_serial;
    Database::GetExperiences([self, serial](const FbDatabase::Experiences& catalogue) {
        SceneConstructor* s = self.Get();
        if (!s || !s->Accept(serial, catalogue)) return;
        // Declining a guide is itself an entry. Choosing it makes the guide pick non-null, which
        // is how CheckPicks knows that the step is done.
        std::vector<const Audio*> guides{&LocalMetadata::NoGuide()};
        for (const Audio* g : catalogue.Guides()) guides.push_back(g);
        s->RepopulateGeneric<Audio>(s->audioItem, true, guides, [self](const Audio* g) {
            if (!self) return;
            self->picked.Guide = g;
            self->CheckPicks();
        });
    });
}

// --- Tag panel ---

void SceneConstructor::SetUpTagPanel(const std::vector<std::string>& tags, const Tags& filter,
                                     std::function<void()> onChange) {
    TagContainer* panel = tagContainer.Get();
    if (!panel) return;
    // Each tag is marked on if the filter holds it: tags A, B, C with filter {B} give off, on,
    // off. An unset filter marks them all off.
    OrderedMap<std::string, bool> map;
    for (const std::string& tag : tags)
        map[tag] = filter && std::find(filter->begin(), filter->end(), tag) != filter->end();
    panel->SetUp(std::move(map), std::move(onChange));
}

std::vector<std::string> SceneConstructor::TagsOn() const {
    TagContainer* panel = tagContainer.Get();
    return panel ? panel->TagsOn() : std::vector<std::string>{};
}

// --- Grid ---

SceneConstructor::GridGeometry SceneConstructor::ComputeGrid(bool vr, int columns, float cellHeight,
                                                             float viewportWidth, const RectOffset& padding,
                                                             Vec2 spacing) {
    // An equal share of the viewport per column; the column count is raised to at least 1 to avoid
    // dividing by zero.
    const float share = viewportWidth / static_cast<float>(std::max(1, columns));
    // In VR the gap is taken out of the cell and the vertical spacing is left as it is: width
    // 1000, 4 columns and spacing 20 give 250 - 20 = 230.
    if (vr) return {{share - spacing.x, cellHeight}, std::nullopt};
    // The exact comparison works because Fill passes this same constant for phone videos. Width
    // 1000, 2 columns and paddings of 10 give 500 - 10 - 10 = 480, with rows touching.
    if (cellHeight == VideoCellHeightMobile) return {{share - padding.left - padding.right, cellHeight}, 0.f};
    // Phone audio cells get half the right padding back, rounded towards zero: with the same
    // numbers, 480 + 5 = 485.
    const float halfRight = std::trunc(padding.right / 2);
    return {{share - padding.left - padding.right + halfRight, cellHeight}, AudioRowOverlapMobile};
}

std::vector<ContentItem*> SceneConstructor::Cards() const { return ContentItem::CardsOf(grid.Get()); }

void SceneConstructor::Fill(const Template& card, bool isAudios, std::vector<const Content*> items, Setter setter) {
    // The stable sort keeps items of equal order in the sequence they came in.
    std::stable_sort(items.begin(), items.end(), [](const Content* a, const Content* b) { return a->Order < b->Order; });
    if (ScrollRect* scroll = scrollRect.Get()) scroll->ScrollToTop();
    ClearGrid();
    GridLayoutGroup* g = grid.Get();
    if (!g) return;
    // An active screen fills the grid through a routine that first sets the layout; an inactive
    // one fills it at once and leaves the columns and cell size alone.
    if (IsActiveAndEnabled()) {
        // A new fill abandons the one still running.
        StopRoutine(_fill);
        const bool vr = BrandManager::IsVR();
        const int columns = isAudios ? (vr ? AudioColumns : AudioColumnsMobile) : (vr ? VideoColumns : VideoColumnsMobile);
        const float height =
            isAudios ? (vr ? AudioCellHeight : AudioCellHeightMobile) : (vr ? VideoCellHeight : VideoCellHeightMobile);
        _fill = StartRoutine(UpdatingLayoutAndRepopulating(columns, height, card, std::move(items), std::move(setter)));
    } else {
        Repopulate<ContentItem>(g->GetObject(), card, items, [&setter](ContentItem* c, const Content* item) {
            // The click handler copies the setter, because it outlives this call while the outer
            // lambda only refers to it.
            if (c) c->SetUp(*item, [setter, item] { setter(item); });
        });
    }
}

// The card, items and setter are taken by value because the routine goes on after its caller has
// returned.
Routine SceneConstructor::UpdatingLayoutAndRepopulating(int columns, float cellHeight, Template card,
                                                        std::vector<const Content*> contents, Setter setter) {
    const Handle<GridLayoutGroup> g = grid;
    if (!g) co_return;
    g->SetConstraint(GridConstraint::FixedColumnCount);
    g->SetConstraintCount(columns);
    co_await NextFrame();
    // The grid may have been destroyed during the wait, so it is tested again.
    if (!g) co_return;
    // Without an assigned viewport, the grid's parent rectangle gives the width.
    const RectTransform* view = viewport ? viewport.Get() : g->GetRectTransform()->ParentRect();
    const float width = view ? view->GetRect().width : 0;
    const GridGeometry geo = ComputeGrid(BrandManager::IsVR(), columns, cellHeight, width, g->Padding(), g->Spacing());
    g->SetCellSize(geo.cellSize);
    // Only the vertical spacing changes; the horizontal one is kept.
    if (geo.verticalSpacing) g->SetSpacing({g->Spacing().x, *geo.verticalSpacing});
    co_await Repopulating<ContentItem>(g->GetObject(), std::move(card), std::move(contents),
                                       [setter](ContentItem* c, const Content* item) {
                                           if (c) c->SetUp(*item, [setter, item] { setter(item); });
                                       });
}

// --- Back and play ---

bool SceneConstructor::OnBack() {
    if (!IsActiveAndEnabled()) return false;
    if (picked.Guide) {
        picked.Guide = nullptr;
    } else if (picked.Audio) {
        picked.Audio = nullptr;
        picked.Guide = nullptr;
    } else if (audioTags) {
        // The audio filter is tested before the video because it is chosen later; the press leads
        // from the track list to the audio categories.
        audioTags.reset();
    } else if (picked.Content) {
        ClearPicks();
    } else if (contentTags) {
        contentTags.reset();
    } else {
        // Nothing left to undo: on phones the navigation takes the press.
        if (!BrandManager::IsVR()) return mobileBackController::GoBack();
        return false;
    }
    CheckPicks();
    return true;
}

void SceneConstructor::Play() {
    // Both picks are required; the guide is optional and may be null.
    if (!picked.Content || !picked.Audio) return;
    if (interactive) {
        // If the pick is not of the type the mode expects, nothing is played or reported.
        const auto* item = dynamic_cast<const Interactive*>(picked.Content);
        if (!item) return;
        Analytics::OnInteractivePlay(item, picked.Audio);
        InteractiveLoader::LoadInteractive(*item, *picked.Audio);
        return;
    }
    const auto* video = dynamic_cast<const Video*>(picked.Content);
    if (!video) return;
    const Audio* guide = GuideIfAllowed();
    Analytics::OnScenicPlay(video, picked.Audio, guide);
    if (!AudioVisualPlayer::Instance) {
        Log::Warning("No scenic player: cannot play {}", video->Id.value_or(""));
        return;
    }
    // The guide is handed over as an optional copy, empty when there is none or the video
    // disallows it.
    AudioVisualPlayer::Instance->LoadAndPlay(*video, *picked.Audio,
                                             guide ? std::optional<Audio>(*guide) : std::optional<Audio>());
}

}  // namespace lv
