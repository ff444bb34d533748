#pragma once
// The light of a scene: sky colours, the sun (or the moon at night), the light on the land,
// the colour of distance and of clouds and water. Colours are linear light; the sun is
// brighter than white and the tone curve rolls it off.
#include "Look.h"
#include "Vec.h"

namespace demogen {

struct Palette {
    V3 zenith, horizon;
    V3 lightDir;            // the sun, or the moon at night
    V3 lightColour;         // of its disk and glow
    float lightRadius = 0;  // of the disk, radians
    float glow = 0;         // strength of the bright sky around it
    bool lightVisible = true;
    bool isMoon = false;
    V3 ambient;  // light from the sky on land and ground
    V3 direct;   // light from the sun or moon on a surface facing it
    V3 haze;     // the colour far things fade to
    float hazeMetres = 4000;
    V3 cloudLit, cloudShade;
    V3 waterDeep;
    float exposure = 1;

    static Palette For(const Look& look);
};

}  // namespace demogen
