#pragma once
// The app-wide loading overlay: one line of text over the view while content loads or
// buffers. The headset and the phone build each have their own canvas and text.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Object;
class Text;

class Loading : public Component {
public:
    static inline Handle<Loading> Instance;

    Handle<Object> _canvasVR;
    Handle<Text> _textVR;
    Handle<Object> _canvasMobile;
    Handle<Text> _textMobile;

    // The pair of this build.
    Object* Canvas() const;
    Text* TextLine() const;
    bool IsVisible() const;

    // Shows or hides the overlay and empties its text.
    void SetVisible(bool value);
    // "Buffering...\n45.5%" for 0.455; 1 or more changes nothing.
    void SetBufferPercent(float percent);

    // Shortest decimal form of a single-precision number ("45.5", "0", "99.99").
    static std::string ShortFloat(float value);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace lv
