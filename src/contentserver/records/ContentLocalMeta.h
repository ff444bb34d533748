#pragma once
// The server's copy of one item: its version (compared with the stored one for equality
// only) and the bytes it takes on the device.
#include <cstdint>

namespace lv {

struct ContentLocalMeta {
    std::int64_t Version = 0;
    std::int64_t Size = 0;

    bool operator==(const ContentLocalMeta&) const = default;

    template <class V> void Members(V& v) {
        v("Version", Version);
        v("Size", Size);
    }
};

}  // namespace lv
