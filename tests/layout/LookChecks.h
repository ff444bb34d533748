#pragma once
// What the look promises, checked on the frame the app shows now (off screen, through the
// renderer): no text spills out of its box, a card's title stays inside its card, the icons
// of controls draw, and rounded corners leave the pixels outside their radius untouched.
#include <string>
#include <vector>

namespace lv {
class Object;
}

namespace lv::test {

struct LookReport {
    std::vector<std::string> problems;
    // What was looked at (a check that looked at nothing proves nothing).
    int texts = 0, cards = 0, icons = 0, corners = 0;
};

// Checks the elements below `roots` (every active canvas when empty). Draws a few frames off
// screen; leaves the elements as it found them.
LookReport CheckLook(const std::vector<Object*>& roots);

}  // namespace lv::test
