#pragma once
// What the 3-D scene is made of: components on objects that the renderer reads every
// frame. Playback only feeds textures (a video frame is a Texture whose version changes)
// and blend values; the renderer uploads and draws.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/image/Texture.h"

namespace lv {

// A colour times an optional texture; `uvRect` picks the part of the texture shown
// (x, y from the top left, in 0..1: the top half of an over-under stereo video is {0, 0, 1, 0.5}).
struct Material {
    Color color = Color::White();
    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};
    // Lit by the enabled Lights (and the ambient light) instead of showing its own colour
    // as it is (the ground around a fire).
    bool lit = false;
};

enum class MeshKind : uint8_t { Sphere, Plane, Shell, Particles };

// Base of the drawn 3-D parts: enabled ones register themselves for the renderer, which
// draws them by ascending sortingOrder, then from the farthest to the nearest.
class SceneMesh : public Component {
public:
    virtual MeshKind Kind() const = 0;
    static const std::vector<SceneMesh*>& Enabled();
    // Higher orders draw over lower ones whatever their distance (a fade around the viewer
    // over the fire in front of it).
    int sortingOrder = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A sphere around its object's position, seen from inside, with an equirectangular
// texture: the centre of the picture straight ahead (+z), its top straight up.
class SphereRenderer : public SceneMesh {
public:
    MeshKind Kind() const override { return MeshKind::Sphere; }
    float radius = 50;
    Material material;
};

// A flat rectangle in the object's x-y plane, facing −z (seen by a camera in front of it
// looking along +z): the movie screen.
class PlaneRenderer : public SceneMesh {
public:
    MeshKind Kind() const override { return MeshKind::Plane; }
    Vec2 size{16, 9};
    Material material;
};

// A covering shell: a sphere seen from inside whose look is a blend of two materials
// (0: all `from`, 1: all `to`), e.g. opaque black fading to clear over the video.
class ShellRenderer : public SceneMesh {
public:
    MeshKind Kind() const override { return MeshKind::Shell; }
    float radius = 1;
    Material from;
    Material to;
    float blend = 0;
    void SetBlend(float value) { blend = Clamp01(value); }
};

}  // namespace lv
