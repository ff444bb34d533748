#pragma once
// What a generated scene shows, read from the words of an item (its title, tags and
// description): the time of day, the weather, the land, the water and a few features.
// "Dawn Over the Lake" gives a dawn sky over a lake between hills, "Rain in the Redwoods"
// rain in a ring of tall trees, "Desert Under Stars" dunes under the Milky Way.
#include <cstdint>
#include <string>
#include <string_view>

namespace demogen {

enum class Daylight { Dawn, Day, Noon, Dusk, Night };
enum class Land { Hills, Mountains, Dunes, Forest, Space };
enum class Water { None, Lake, Bay, Sea };

struct Look {
    Daylight light = Daylight::Day;
    float clouds = 0.35f;  // cloud cover, 0 clear to 1 overcast
    bool rain = false, fog = false;
    Land land = Land::Hills;
    Water water = Water::None;
    bool beach = false, snow = false, flowers = false;
    bool aurora = false, milkyWay = false, moon = false;
    bool fire = false, balloons = false, orbs = false;
    std::uint32_t seed = 1;

    static Look FromWords(std::string_view words, std::uint32_t seed);
    // A line such as "dawn lake hills clouds=0.4", for logs.
    std::string Describe() const;
};

}  // namespace demogen
