#pragma once
// A tap of the walk: the release of the primary button or touch, unless it belongs to a
// pop-up (pressed while one was shown, or released over one). A click on a pop-up's button
// closes the pop-up before the stage looks at the release, so the press decides.
// `Poll` runs once a frame, before the frame's taps are read.
namespace lv {

class TapGate {
public:
    void Poll();
    bool Tapped() const { return _tapped; }

private:
    bool _pressedOnPopUp = false;
    bool _tapped = false;
};

}  // namespace lv
