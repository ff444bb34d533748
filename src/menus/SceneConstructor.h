#pragma once
// The step-by-step catalogue picker of the scenic screen (video, music, optional guide,
// confirm) and of the interactive screen (interactive, music, confirm). The step is never
// stored: CheckPicks derives it from the picks and the tag filters.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Audio.h"
#include "data/Experiences.h"
#include "data/Interactive.h"
#include "data/Video.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Template.h"

namespace lv {

class Button;
class CategoryPicker;
class ContentItem;
class GridLayoutGroup;
class LeftPanel;
class Object;
class RectTransform;
class SceneResult;
class ScrollRect;
class TagContainer;
class Text;
struct RectOffset;

class SceneConstructor : public Component {
public:
    using Content = FbDatabase::Content;
    using Audio = FbDatabase::Audio;
    using Video = FbDatabase::Video;
    using Interactive = FbDatabase::Interactive;
    using Tags = std::optional<std::vector<std::string>>;

    static constexpr int VideoColumns = 3;
    static constexpr int AudioColumns = 5;
    static constexpr int VideoColumnsMobile = 1;
    static constexpr int AudioColumnsMobile = 2;
    static constexpr float VideoCellHeight = 400;
    static constexpr float AudioCellHeight = 500;
    static constexpr float VideoCellHeightMobile = 580;
    static constexpr float AudioCellHeightMobile = 700;
    static constexpr float AudioRowOverlapMobile = -78;

    static constexpr const char* BrowseByCategory = "Browse by category";
    static constexpr const char* AllScenes = "All Scenes";

    // Records belong to the catalogue, which the screen keeps alive while it holds picks.
    struct Picked {
        const FbDatabase::Content* Content = nullptr;
        const FbDatabase::Audio* Audio = nullptr;
        const FbDatabase::Audio* Guide = nullptr;
    };

    // --- Layout ---
    bool interactive = false;
    Handle<Object> tagButtonContainer;
    Handle<Button> tagButton, tagDoneButton;
    Handle<TagContainer> tagContainer;
    Handle<CategoryPicker> categoryPicker;
    Handle<Object> itemPicker;  // the list step's area
    Handle<ScrollRect> scrollRect;
    Handle<RectTransform> viewport;
    Handle<GridLayoutGroup> grid;
    Handle<Text> statusText;
    Handle<LeftPanel> leftPanel;  // may be missing (phones)
    Handle<Button> backButton;
    Handle<SceneResult> sceneResult;
    Template videoItem, audioItem, selectedItem;

    // --- State ---
    Tags contentTags;
    Tags audioTags;
    Picked picked;

    const std::string& Status() const { return _status; }
    void SetStatus(std::string text);

    bool GuideAllowed() const;
    const Audio* GuideIfAllowed() const { return GuideAllowed() ? picked.Guide : nullptr; }

    bool OnBack();
    void Restart();
    void CheckPicks();
    void UpdatePanels(bool picking);
    void ContentState();
    void AudioState();
    void GuideState();
    void Play();

    // Fills the item grid with cards for `contents` (ordered by Order, stable); a click on a
    // card hands its item to `setter`.
    template <class T>
    void RepopulateGeneric(const Template& card, bool isAudios, const std::vector<const T*>& contents,
                           std::function<void(const T*)> setter) {
        std::vector<const Content*> items(contents.begin(), contents.end());
        Fill(card, isAudios, std::move(items), [setter = std::move(setter)](const Content* c) {
            if (setter) setter(static_cast<const T*>(c));
        });
    }

    // Grid geometry. Headset: width W / columns − horizontal spacing. Phone: W / columns less
    // the side paddings; music rows (any height but the video one) get half the right padding
    // back (whole units) and overlap by 78 units; video rows do not overlap.
    struct GridGeometry {
        Vec2 cellSize;
        std::optional<float> verticalSpacing;  // none: keep the grid's
    };
    static GridGeometry ComputeGrid(bool vr, int columns, float cellHeight, float viewportWidth,
                                    const RectOffset& padding, Vec2 spacing);

    // The cards now in the grid (not yet destroyed).
    std::vector<ContentItem*> Cards() const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    using Setter = std::function<void(const Content*)>;
    void Fill(const Template& card, bool isAudios, std::vector<const Content*> items, Setter setter);
    Routine UpdatingLayoutAndRepopulating(int columns, float cellHeight, Template card,
                                          std::vector<const Content*> contents, Setter setter);
    Routine RefreshSidePanel();
    void ClearGrid();
    void ShowTagButton(bool on);
    void HideFilters();
    void ClearPicks() { picked = {}; }
    void AddPickCard(const Content& item, const Template& card, const char* caption, std::function<void()> onClick);
    // The listing of a step: filter, then fill.
    void ListContents();
    void ListAudios();
    void SetUpTagPanel(const std::vector<std::string>& tags, const Tags& filter, std::function<void()> onChange);
    std::vector<std::string> TagsOn() const;
    // Holds the catalogue the picks point into; false when the answer is stale.
    bool Accept(unsigned serial, const FbDatabase::Experiences& catalogue);

    std::string _status;
    // Every catalogue this visit's picks and cards may point into (a reload makes a new one).
    std::vector<std::shared_ptr<const FbDatabase::Experiences>> _catalogues;
    std::vector<const Content*> _contents;  // of the last step 1 fetch
    std::vector<const Audio*> _audios;      // of the last step 2 fetch
    std::vector<std::string> _contentTagNames, _audioTagNames;
    unsigned _serial = 0;  // of the latest step entry: older catalogue answers are dropped
    RoutineId _fill;
};

}  // namespace lv
