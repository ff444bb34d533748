#include "store/downloads/FormatVersion.h"

#include <chrono>

#include <fmt/format.h>

namespace lv {

std::string FormatVersion(int64_t version) {
    if (version <= 0) return "None";
    // Past the year 9999 no date reads sensibly: the number itself.
    if (version > 253402300799) return std::to_string(version);
    using namespace std::chrono;
    const auto day = floor<days>(sys_seconds(seconds(version)));
    const year_month_day date(day);
    return fmt::format("{}/{}/{}", static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       static_cast<int>(date.year()));
}

}  // namespace lv
