#pragma once
// One item card of the catalogue grids and the track picker: thumbnail, title, a button, and
// markers for loading, playing and selection.
#include <functional>
#include <vector>

#include "data/Content.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Button;
class Entity;
class AspectRatioImage;
class GridLayoutGroup;
class Object;
class Text;

class ContentItem : public Component {
public:
    Handle<AspectRatioImage> thumbnail;
    Handle<Text> nameText;
    Handle<Button> button;
    Handle<Object> loadingIndicator, playingMarker, buttonIcon, selectedMarker, preview;
    // The record shown; it belongs to the catalogue.
    const FbDatabase::Content* content = nullptr;

    void SetUp(const FbDatabase::Content& item, std::function<void()> onClick);
    void SetUpSelectable(const FbDatabase::Content& item, bool isSelected, std::function<void(bool)> onSelect);
    bool Selected() const;

    // Asks the image cache for the record's thumbnail on behalf of `owner`; when it arrives
    // it goes into `target` (if still there) and `done` runs.
    // The cards a grid holds, in their order, leaving out those being removed.
    static std::vector<ContentItem*> CardsOf(const GridLayoutGroup* grid);
    static void GetThumbnail(const FbDatabase::Content& item, Entity* owner, Handle<AspectRatioImage> target,
                             std::function<void()> done = {});
};

}  // namespace lv
