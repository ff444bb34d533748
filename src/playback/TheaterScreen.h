#pragma once
// The movie-theatre window's screen: a flat screen ahead of the viewer shows the part of the
// 360° video that lies in its direction, in a dark room. It looks at the picture through the
// turn the view modes give the sphere, so the touchpad pans and tilts what the screen shows.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class PlaneRenderer;
class SphereRenderer;

class TheaterScreen : public Component {
public:
    Handle<SphereRenderer> _source;  // the video's sphere
    Handle<PlaneRenderer> _screen;
    float _fieldOfView = 100;        // degrees of the picture across the screen's width

protected:
    void LateUpdate() override;
};

}  // namespace lv
