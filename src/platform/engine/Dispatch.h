#pragma once
// The main-thread dispatch queue: worker threads post work, the frame loop runs it.
#include <functional>
#include <mutex>
#include <vector>

namespace lv {

class Dispatch {
public:
    // Thread-safe.
    static void Post(std::function<void()> fn);
    // Main thread: runs everything posted before this call, in order.
    static void Drain();
    static void Clear();
};

}  // namespace lv
