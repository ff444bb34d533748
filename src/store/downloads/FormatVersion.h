#pragma once
// How a stored or catalogue version reads on the downloads screen: the date it stands for.
#include <cstdint>
#include <string>

namespace lv {

// "None" for 0 and below (also -1, not stored); otherwise the UTC date of `version` seconds
// after 1970-01-01 in the short date form M/d/yyyy ("6/8/2019").
std::string FormatVersion(int64_t version);

}  // namespace lv
