/*
 * Lets a coroutine's co_yield values be read with a range-based for loop. The body runs only when
 * resumed: begin() takes it to the first value and each ++ to the next. The Generator owns the
 * coroutine frame, while iterators merely borrow it.
 */
#pragma once
// A minimal lazy sequence (C++20 has no std::generator yet).
#include <coroutine>
#include <exception>
#include <iterator>
#include <utility>

namespace lv {

template <class T> class Generator {
public:
    struct promise_type {
        T value{};
        Generator get_return_object() { return Generator(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the frame alive, so done() can still be asked.
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(T v) noexcept { value = std::move(v); return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    struct iterator {
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        Handle h;
        iterator& operator++() { h.resume(); return *this; }
        void operator++(int) { h.resume(); }
        // The reference shows the promise's single value, which the next ++ overwrites.
        const T& operator*() const { return h.promise().value; }
        bool operator==(std::default_sentinel_t) const { return !h || h.done(); }
    };

    explicit Generator(Handle h) : _h(h) {}
    Generator(Generator&& o) noexcept : _h(std::exchange(o._h, {})) {}
    // The old frame moves to o and is destroyed with it.
    Generator& operator=(Generator&& o) noexcept { std::swap(_h, o._h); return *this; }
    Generator(const Generator&) = delete;
    ~Generator() { if (_h) _h.destroy(); }

    // Resumes the body, so call it once per generator.
    iterator begin() { if (_h) _h.resume(); return {_h}; }
    std::default_sentinel_t end() { return {}; }

private:
    Handle _h;
};

}  // namespace lv
