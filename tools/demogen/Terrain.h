#pragma once
// The land around the viewer: ridges of hills, mountains or dunes at a few distances (each a
// silhouette around the full circle) and, in a forest, trees standing around a clearing.
// Directions are azimuth (0 ahead, positive to the right) and elevation, in radians.
#include <vector>

#include "Look.h"
#include "Noise.h"
#include "Palette.h"
#include "Vec.h"

namespace demogen {

class Terrain {
public:
    static constexpr float EyeHeight = 1.7f;  // metres above the ground or the water

    Terrain(const Look& look, const Palette& palette);
    // How much of a pixel the land covers (0 to 1) and its colour; `pixel` is the pixel's
    // angular size, which softens the edges.
    float At(float azimuth, float elevation, float pixel, V3& colour) const;
    // Whether any land rises to this elevation at all (a quick test for the sky).
    float Highest() const { return _highest; }

private:
    struct Ridge {
        std::vector<float> top;  // elevation of the crest around the circle
        float base = 0, distance = 0, haze = 0, snowLine = 10;
        V3 albedo;
    };
    struct Tree {
        float azimuth, distance, height, trunk, crown, crownBase, haze;
        unsigned seed;
    };
    float TopOf(const Ridge& r, float azimuth) const;
    V3 RidgeColour(const Ridge& r, float azimuth, float elevation, float top, float pixel) const;
    float TreeAt(const Tree& t, float azimuth, float elevation, float pixel, V3& colour) const;

    Look _look;
    Palette _palette;
    NoiseTile _grain;
    std::vector<Ridge> _ridges;  // far to near
    std::vector<Tree> _trees;    // far to near
    float _highest = 0;
    float _mist = 0.25f;
};

}  // namespace demogen
