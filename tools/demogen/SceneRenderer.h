#pragma once
// Draws a generated place as seen from where the viewer stands: the whole sphere around
// them (an equirectangular frame, 2:1, for the 360° player) or a flat camera (thumbnails,
// the intro). Everything is a function of the viewing direction, so the 360° frame has no
// seam at its left and right edges and stays smooth at the poles, and every movement
// repeats after the loop length, so a looping video comes back to its first frame.
#include <cstdint>
#include <memory>

#include "Look.h"
#include "Vec.h"

namespace demogen {

struct View {
    bool equirect = true;
    float yaw = 0, pitch = 0, fov = 90;  // flat camera only: degrees, fov across the width
};

class SceneRenderer {
public:
    SceneRenderer(const Look& look, int width, int height, View view, float loopSeconds, int threads = 1);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The picture at `seconds` into the loop, as width*height*3 bytes of 8-bit RGB, row by row.
    void Render(float seconds, std::uint8_t* rgb) const;
    // The direction the centre of a pixel looks at.
    V3 Direction(int x, int y) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace demogen
