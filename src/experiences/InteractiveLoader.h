#pragma once
// Starts an interactive experience and hosts it: remembers which item and music the user
// chose, switches to the interactive scene, creates the experience from the template whose
// Id names the item, and offers the control panel on the back action (pause, play, previous
// and next chapter, leave). When an experience cannot go on (a video or track it needs is
// missing), the loader says so and the back action leaves to the main scene.
#include <optional>
#include <string>
#include <vector>

#include "data/Audio.h"
#include "data/Interactive.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/engine/Template.h"

namespace lv {

class InteractivePrefab;
class MediaPlayerComponent;
class Object;
class Text;
class VideoControl;

// An entry of the loader's template list: the experience for the catalogue item `Id`.
struct InteractiveTemplate {
    std::string Id;
    Template Prefab;  // its root carries the InteractivePrefab
};

class InteractiveLoader : public Component {
public:
    static inline Handle<InteractiveLoader> Instance;

    // Layout references: the headset and the phone panels; the message shown when the
    // experience cannot go on (its text and its button back to the menu).
    Handle<VideoControl> _videoControl;
    Handle<VideoControl> _videoControlMobile;
    Handle<Object> _faultPanel;
    Handle<Text> _faultText;
    std::vector<InteractiveTemplate> _interactivePrefabs;
    // The template started when the scene opens without a selection (development).
    int _selectedForDebug = 0;

    // Called by the catalogue screen with the chosen music, by remote management with none
    // (then the item's first offered music plays). Nothing happens without an item.
    static void LoadInteractive(const FbDatabase::Interactive* interactive, const FbDatabase::Audio* audio);
    static void LoadInteractive(const FbDatabase::Interactive& interactive, const FbDatabase::Audio& audio) {
        LoadInteractive(&interactive, &audio);
    }
    // The item to run (null before the first LoadInteractive) and the id of its music.
    static const FbDatabase::Interactive* Selected() { return _selected ? &*_selected : nullptr; }
    static void SetSelected(std::optional<FbDatabase::Interactive> item) { _selected = std::move(item); }
    static const std::string& SelectedAudioId() { return _selectedAudioId; }
    static void SetSelectedAudioId(std::string id) { _selectedAudioId = std::move(id); }

    // The back action: closes a pop-up, else hides the panel, else shows it.
    void OnEscape();
    // The experience cannot go on: the message shows, the media stop, back leaves.
    void ShowFault(const std::string& message);
    bool HasFault() const { return _fault; }

    VideoControl* ActualVideoControl() const { return _actualVideoControl.Get(); }
    InteractivePrefab* Instantiated() const { return _instantiated.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void CreateExperience();
    void ShowPanel();
    void PlayPaused();

    Handle<VideoControl> _actualVideoControl;
    const InteractiveTemplate* _prefab = nullptr;
    Handle<InteractivePrefab> _instantiated;
    std::vector<Handle<MediaPlayerComponent>> _paused;  // what the panel's pause stopped
    bool _fault = false;

    static inline std::optional<FbDatabase::Interactive> _selected;
    static inline std::string _selectedAudioId;
    static void ResetStatics() {
        _selected.reset();
        _selectedAudioId.clear();
    }
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
};

}  // namespace lv
