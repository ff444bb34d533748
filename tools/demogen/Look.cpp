/*
 * Turns the words of an item and a seed into the settings of a scene. FromWords splits the text
 * into a set of lower-case words and decides light, land and water, then the features that depend
 * on them; later steps read earlier results, so their order matters. Where no word decides,
 * different bits of one hash choose, so the same text and seed give the same Look. Describe writes
 * the result as one line for logs.
 */
#include "Look.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <set>

#include "Noise.h"

namespace demogen {

namespace {

// "Dawn Over the Lake" becomes dawn, lake, over, the. The casts to unsigned char are needed
// because isalnum and tolower are undefined for negative character values.
std::set<std::string> Words(std::string_view text) {
    std::set<std::string> out;
    std::string w;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!w.empty()) {
            out.insert(w);
            w.clear();
        }
    }
    if (!w.empty()) out.insert(w);
    return out;
}

}  // namespace

Look Look::FromWords(std::string_view text, std::uint32_t seed) {
    const std::set<std::string> words = Words(text);
    // Matches whole words: "mountainside" does not count as "mountain", which is why plurals are
    // listed.
    auto any = [&](std::initializer_list<const char*> list) {
        return std::any_of(list.begin(), list.end(), [&](const char* w) { return words.count(w) > 0; });
    };
    Look k;
    k.seed = seed;

    k.fire = any({"fire", "pit", "campfire", "flames", "embers", "bonfire"});
    k.balloons = any({"balloon", "balloons"});
    k.orbs = any({"orb", "orbs", "strength", "glowing"});
    k.aurora = any({"aurora", "northern"});
    if (any({"space", "cosmos", "universe"})) k.land = Land::Space;

    // Words that say nothing of the light, the land or the water leave them to the seed, so
    // that items named only by a mood still get places of their own.
    const std::uint32_t pick = Hash(seed, 0x100U);
    static const Daylight anyLight[] = {Daylight::Day, Daylight::Dawn, Daylight::Dusk, Daylight::Day, Daylight::Noon};
    // Day stands twice, so it has two chances in five. Land and water use the hash from bits 8 and
    // 16 up, so they vary apart from the light.
    k.light = anyLight[pick % 5];
    if (any({"rain", "rainy", "storm", "fog", "mist", "misty", "foggy"})) k.light = Daylight::Day;
    // The first matching group wins and overrides the Day set for rain: "Rain at Night" is a night
    // scene, and a campfire under stars is night rather than dusk.
    if (any({"night", "stars", "star", "lights", "aurora", "moon", "sleep", "midnight", "space", "book", "scroll"}))
        k.light = Daylight::Night;
    else if (any({"dawn", "sunrise", "morning", "breath", "breathing", "welcome", "awakening"}))
        k.light = Daylight::Dawn;
    else if (k.fire || any({"sunset", "evening", "dusk", "warm", "golden", "twilight"}))
        k.light = Daylight::Dusk;
    else if (any({"noon", "midday", "summer"}))
        k.light = Daylight::Noon;
    else if (any({"day", "meadow", "alpine", "beach", "bay", "sunny", "afternoon"}))
        k.light = Daylight::Day;

    if (k.land != Land::Space) {
        if (any({"mountain", "mountains", "alpine", "peak", "peaks", "summit"})) k.land = Land::Mountains;
        else if (any({"desert", "dune", "dunes"})) k.land = Land::Dunes;
        else if (any({"forest", "redwood", "redwoods", "woods", "trees", "birdsong", "leaves"})) k.land = Land::Forest;
        else if (!any({"hills", "hill", "valley", "meadow", "nature", "lake", "bay", "sea", "beach", "harbour", "water"}) && (pick >> 8) % 3 == 0)
            k.land = Land::Mountains;
    }

    if (any({"bay", "harbour", "harbor", "cove", "buoy"})) k.water = Water::Bay;
    else if (any({"sea", "ocean", "beach", "tide", "waves", "wave", "swell", "shore", "pools", "gulls"})) k.water = Water::Sea;
    else if (k.aurora || any({"lake", "pond", "loch", "water", "river", "balloon"})) k.water = Water::Lake;
    else if (!any({"meadow", "nature", "hills", "valley", "mountains", "alpine"}) && (pick >> 16) % 2 == 0) k.water = Water::Lake;
    // Runs before beach is worked out, so a forest by the sea loses its water and, without the
    // word beach or sand, its shore too.
    if (k.land == Land::Forest || k.land == Land::Dunes || k.land == Land::Space) k.water = Water::None;
    k.beach = k.water == Water::Sea || k.water == Water::Bay || any({"beach", "sand"});
    k.snow = k.aurora || any({"snow", "winter", "frost", "ice"});
    // Snow rules out flowers, and since an aurora brings snow, it does so as well.
    k.flowers = any({"meadow", "flowers", "garden", "spring", "nature"}) && !k.snow && (k.land == Land::Hills || k.land == Land::Mountains);

    k.rain = any({"rain", "rainy", "storm", "drizzle", "showers"});
    k.fog = any({"fog", "mist", "misty", "foggy", "haze"});
    if (k.rain) k.clouds = 0.95f;
    else if (k.fog) k.clouds = 0.75f;
    else if (any({"clouds", "cloud", "cloudy", "drifting", "thoughts"})) k.clouds = 0.6f;
    else if (k.light == Daylight::Night || any({"clear", "desert"})) k.clouds = 0.12f;
    else if (k.light == Daylight::Noon) k.clouds = 0.3f;

    // Outside space, a night sky gets exactly one of aurora, Milky Way or moon here. The test for
    // a moon word afterwards can add a moon to the others or to a daytime sky.
    if (k.light == Daylight::Night && k.land != Land::Space) {
        k.milkyWay = !k.aurora && (any({"stars", "star", "sky", "desert", "galaxy"}) || k.land == Land::Dunes);
        k.moon = !k.milkyWay && !k.aurora;
    }
    if (any({"moon", "moonlight"})) k.moon = true;
    return k;
}

std::string Look::Describe() const {
    // Each table is indexed by the enum's value and must keep the order of Look.h.
    static const char* lights[] = {"dawn", "day", "noon", "dusk", "night"};
    static const char* lands[] = {"hills", "mountains", "dunes", "forest", "space"};
    static const char* waters[] = {"", " lake", " bay", " sea"};
    std::string s = std::string(lights[static_cast<int>(light)]) + " " + lands[static_cast<int>(land)] +
                    waters[static_cast<int>(water)];
    for (auto [on, name] : {std::pair{rain, "rain"}, {fog, "fog"}, {beach, "beach"}, {snow, "snow"},
                            {flowers, "flowers"}, {aurora, "aurora"}, {milkyWay, "milky-way"}, {moon, "moon"},
                            {fire, "fire"}, {balloons, "balloons"}, {orbs, "orbs"}})
        if (on) s += std::string(" ") + name;
    char c[32];
    std::snprintf(c, sizeof c, " clouds=%.2f", clouds);
    return s + c;
}

}  // namespace demogen
