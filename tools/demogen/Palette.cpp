/*
 * Turns the look of a scene into one set of colours and light values. A base palette is picked by
 * time of day, then space, aurora and overcast weather modify it in that order, so later steps
 * work on what the earlier ones left. The angles of the sun or moon are collected in degrees and
 * become a direction once the time of day is settled.
 */
#include "Palette.h"

namespace demogen {

Palette Palette::For(const Look& look) {
    Palette p;
    float az = 0, el = 0;
    switch (look.light) {
        case Daylight::Dawn:
            p.zenith = Rgb(0x24386e);
            p.horizon = Rgb(0xf3a77e);
            az = 12, el = 6.5f;
            p.hazeMetres = 6000;
            p.lightColour = V3{1.0f, 0.62f, 0.36f} * 5;
            p.glow = 1.1f;
            p.ambient = Rgb(0x8a7e98) * 0.75f;
            p.direct = V3{1.0f, 0.72f, 0.5f} * 0.8f;
            p.haze = Rgb(0xd0a8a4);
            p.cloudLit = Rgb(0xffc6a6);
            p.cloudShade = Rgb(0x75688a);
            p.waterDeep = Rgb(0x1d2a45);
            break;
        case Daylight::Day:
            p.zenith = Rgb(0x3369c4);
            p.horizon = Rgb(0xbcd6f0);
            az = 125, el = 42;
            p.hazeMetres = 12000;
            p.lightColour = V3{1.0f, 0.96f, 0.9f} * 7;
            p.glow = 0.45f;
            p.ambient = Rgb(0xa9c0de) * 0.7f;
            p.direct = V3{1.0f, 0.96f, 0.88f} * 0.9f;
            p.haze = Rgb(0xb9cfe6);
            p.cloudLit = Rgb(0xffffff);
            p.cloudShade = Rgb(0x9eabc0);
            p.waterDeep = Rgb(0x184a68);
            break;
        case Daylight::Noon:
            p.zenith = Rgb(0x2c63d2);
            p.horizon = Rgb(0xc6def5);
            az = 150, el = 66;
            p.hazeMetres = 14000;
            p.lightColour = V3{1.0f, 0.97f, 0.92f} * 8;
            p.glow = 0.4f;
            p.ambient = Rgb(0xb3c8e4) * 0.75f;
            p.direct = V3{1.0f, 0.97f, 0.9f} * 1.0f;
            p.haze = Rgb(0xc0d6ec);
            p.cloudLit = Rgb(0xffffff);
            p.cloudShade = Rgb(0xa4b2c8);
            p.waterDeep = Rgb(0x0f5674);
            break;
        case Daylight::Dusk:
            p.zenith = Rgb(0x233a78);
            p.horizon = Rgb(0xf29a6a);
            // A negative azimuth puts this low sun on the other side of straight ahead from the
            // dawn one.
            az = -16, el = 3.5f;
            p.hazeMetres = 7000;
            p.lightColour = V3{1.0f, 0.5f, 0.22f} * 5;
            p.glow = 0.8f;
            p.ambient = Rgb(0x6e5c7c) * 0.7f;
            p.direct = V3{1.0f, 0.55f, 0.3f} * 0.7f;
            p.haze = Rgb(0xb8807a);
            p.cloudLit = Rgb(0xffb088);
            p.cloudShade = Rgb(0x7a6284);
            p.waterDeep = Rgb(0x1a1c32);
            break;
        case Daylight::Night:
            p.zenith = Rgb(0x03060f);
            p.horizon = look.aurora ? Rgb(0x0c1a22) : Rgb(0x0e1830);
            az = 28, el = 30;
            // Stays true on a moonless night; lightVisible decides whether the disk is drawn.
            p.isMoon = true;
            p.lightVisible = look.moon;
            p.lightColour = V3{0.85f, 0.9f, 1.0f} * 3;
            // Without a moon there is no glow, and direct drops to a faint bluish light rather
            // than to zero.
            p.glow = look.moon ? 0.25f : 0;
            p.ambient = Rgb(0x233048) * 0.55f;
            p.direct = look.moon ? V3{0.32f, 0.36f, 0.48f} : V3{0.1f, 0.11f, 0.16f};
            p.haze = Rgb(0x141e34);
            p.hazeMetres = 5000;
            p.cloudLit = Rgb(0x3c465c);
            p.cloudShade = Rgb(0x0e121c);
            p.waterDeep = Rgb(0x03070f);
            p.exposure = 1.15f;
            break;
    }
    if (look.land == Land::Space) {  // no ground and no air: black all around
        // Set after the switch so that it overrides any time of day; ambient and direct keep that
        // time's values.
        p.zenith = p.horizon = Rgb(0x020308);
        p.glow = 0;
        p.lightVisible = false;
    }
    if (look.aurora) p.ambient += V3{0.0f, 0.035f, 0.02f};
    // This is a radius, so the moon spans 2.6 degrees and the sun 3.2.
    p.lightRadius = Radians(p.isMoon ? 1.3f : 1.6f);
    p.lightDir = FromAngles(Radians(az), Radians(el));

    if (look.rain || look.fog || look.clouds > 0.9f) {
        // Overcast: the sky greys over and the sun is behind the cloud.
        const float bright = look.light == Daylight::Night ? 0.08f : look.light == Daylight::Day || look.light == Daylight::Noon ? 1.0f : 0.7f;
        // The greys below are scaled by bright, so a night under cloud stays dark at 0.08 of their
        // daytime strength.
        const V3 grey = look.fog ? Rgb(0xb4bcc4) : Rgb(0x8a939c);
        p.zenith = Mix(p.zenith, Rgb(0x5f6873) * bright, 0.85f);
        p.horizon = Mix(p.horizon, grey * bright, 0.85f);
        // Taken after the horizon was greyed, so far land fades into the same colour as the sky
        // behind it.
        p.haze = p.horizon;
        p.lightVisible = false;
        p.glow *= 0.15f;
        p.direct = p.direct * 0.25f;
        p.ambient = Mix(p.ambient, grey * bright * 0.8f, 0.6f);
        p.cloudLit = Mix(p.cloudLit, grey * bright * 1.1f, 0.8f);
        p.cloudShade = Mix(p.cloudShade, Rgb(0x4d545c) * bright, 0.8f);
        // Fog closes in at 350 metres, rain or heavy cloud at 900, whatever distance the time of
        // day gave.
        p.hazeMetres = look.fog ? 350 : 900;
        p.waterDeep = Mix(p.waterDeep, Rgb(0x2a3a44) * bright, 0.5f);
    }
    return p;
}

}  // namespace demogen
