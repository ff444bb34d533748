#pragma once
// The track picker: the music categories first, then the tracks of the chosen category (the
// tag panel widens or narrows the choice) that are not in the playlist yet; the chosen ones
// are added to the playlist, in the order they were first chosen. Also on the headset, with
// a wider grid.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/Audio.h"
#include "data/Experiences.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Template.h"

namespace lv {

class Button;
class CategoryPicker;
class ContentItem;
class GridLayoutGroup;
class Object;
class RectTransform;
class ScrollRect;
class TagContainer;

class AudioOnly : public Component {
public:
    using Audio = FbDatabase::Audio;
    using Tags = std::optional<std::vector<std::string>>;

    static constexpr int AudioColumns = 5;
    static constexpr int AudioColumnsMobile = 2;
    static constexpr float AudioCellHeight = 500;
    static constexpr float AudioCellHeightMobile = 700;

    // Set in the layout.
    Handle<ScrollRect> scrollRect;
    Handle<RectTransform> viewport;
    Handle<GridLayoutGroup> grid;
    Template audioItem;  // root: ContentItem
    Handle<CategoryPicker> categoryPicker;
    Handle<TagContainer> tagContainer;
    Handle<Button> AddToPlaylistButton;
    // Shown while the track list is (not over the categories); may be missing.
    Handle<Object> toolbar;

    // Track Id → chosen, in the order of first choice (with the track).
    std::vector<std::pair<Audio, bool>> toAdd;
    Tags tagFilter;

    void AddToPlaylist();
    // The tracks the list shows for `filter`: the catalogue's music passing it, less what
    // the playlist holds, by Order (stable).
    static std::vector<const Audio*> TracksFor(const FbDatabase::Experiences& catalogue, const Tags& filter,
                                                const std::vector<Audio>& playlist);
    // The cards now in the grid.
    std::vector<ContentItem*> Cards() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    Routine Showing();
    void ListTracks();
    Routine Filling(std::vector<const Audio*> tracks);
    void Select(const Audio& track, bool selected);
    bool IsSelected(const Audio& track) const;

    std::shared_ptr<const FbDatabase::Experiences> _catalogue;  // the cards' records live in it
    std::vector<std::string> _audioTags;
    RoutineId _fill;
};

}  // namespace lv
