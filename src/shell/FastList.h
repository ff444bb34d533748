#pragma once
// A growable list whose storage is reused: it grows by doubling from 32 and shrinks only
// through ToArray or Release, so lists refilled every frame do not allocate. Equality is
// the element type's own ==. Elements must be default-constructible (free slots hold T{}).
#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace lv {

template <class T> class FastList {
public:
    using Comparer = std::function<int(const T&, const T&)>;

    FastList() = default;
    explicit FastList(int size) {
        if (size > 0) _array.resize(static_cast<size_t>(size));
    }

    int Count() const { return _size; }
    // Length of the storage (0 while there is none).
    int Capacity() const { return static_cast<int>(_array.size()); }

    // Direct access to storage position i; the caller keeps i below Count.
    T& operator[](int i) { return _array.at(static_cast<size_t>(i)); }
    const T& operator[](int i) const { return _array.at(static_cast<size_t>(i)); }

    void Add(const T& item) {
        if (Full()) Grow();
        _array[static_cast<size_t>(_size++)] = item;
    }
    // Grows when full even if the item is already there.
    void AddUnique(const T& item) {
        if (Full()) Grow();
        if (!Contains(item)) _array[static_cast<size_t>(_size++)] = item;
    }
    template <class Range> void AddRange(const Range& items) {
        for (const auto& item : items) Add(item);
    }
    // At or after the end: appends.
    void Insert(int index, const T& item) {
        if (index < 0) throw std::out_of_range("FastList::Insert: negative index");
        if (Full()) Grow();
        if (index >= _size) {
            _array[static_cast<size_t>(_size++)] = item;
            return;
        }
        for (int i = _size; i > index; --i) _array[At(i)] = std::move(_array[At(i - 1)]);
        _array[At(index)] = item;
        ++_size;
    }

    bool Remove(const T& item) {
        const int i = IndexOf(item);
        if (i < 0) return false;
        RemoveAt(i);
        return true;
    }
    void RemoveAt(int index) {
        if (index < 0 || index >= _size) return;
        --_size;
        for (int i = index; i < _size; ++i) _array[At(i)] = std::move(_array[At(i + 1)]);
        _array[At(_size)] = T{};
    }
    // The last element takes the removed one's place; order is not kept.
    bool RemoveFast(const T& item) {
        const int i = IndexOf(item);
        if (i < 0) return false;
        RemoveAtFast(i);
        return true;
    }
    void RemoveAtFast(int index) {
        if (index < 0 || index >= _size) return;
        --_size;
        if (index != _size) _array[At(index)] = std::move(_array[At(_size)]);
        _array[At(_size)] = T{};
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    int IndexOf(const T& item) const {
        for (int i = 0; i < _size; ++i)
            if (_array[At(i)] == item) return i;
        return -1;
    }

    std::optional<T> Pop() {
        if (_size == 0) return std::nullopt;
        --_size;
        std::optional<T> last(std::move(_array[At(_size)]));
        _array[At(_size)] = T{};
        return last;
    }

    // First element `match` accepts; null when none does or there is no `match`.
    T* Find(const std::function<bool(const T&)>& match) {
        if (!match) return nullptr;
        for (int i = 0; i < _size; ++i)
            if (match(_array[At(i)])) return &_array[At(i)];
        return nullptr;
    }

    // Trims the storage to Count and returns it (not a copy); null for an empty list.
    std::vector<T>* ToArray() {
        Trim();
        return _size > 0 ? &_array : nullptr;
    }

    // Bubble sort whose passes start just before the first out-of-order pair of the
    // previous pass, so an almost sorted list costs little.
    void Sort(const Comparer& comparer) {
        if (!comparer) return;
        int start = 0;
        const int max = _size - 1;
        bool changed = true;
        while (changed) {
            changed = false;
            for (int i = start; i < max; ++i) {
                if (comparer(_array[At(i)], _array[At(i + 1)]) > 0) {
                    std::swap(_array[At(i)], _array[At(i + 1)]);
                    changed = true;
                } else if (!changed) {
                    start = i == 0 ? 0 : i - 1;
                }
            }
        }
    }
    // Stable: each element moves left past the elements that compare greater than it.
    void InsertionSort(const Comparer& comparer) {
        if (!comparer) return;
        for (int i = 1; i < _size; ++i) {
            T item = std::move(_array[At(i)]);
            int j = i - 1;
            for (; j >= 0 && comparer(_array[At(j)], item) > 0; --j) _array[At(j + 1)] = std::move(_array[At(j)]);
            _array[At(j + 1)] = std::move(item);
        }
    }

    // Keeps the storage and what it references.
    void Clear() { _size = 0; }
    void Release() {
        Clear();
        _array = {};
    }

    // Reads Count afresh at every step, so elements added while iterating are visited.
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(FastList* list, int i) : _list(list), _i(i) {}
        T& operator*() const { return (*_list)[_i]; }
        iterator& operator++() { ++_i; return *this; }
        void operator++(int) { ++_i; }
        bool operator==(std::default_sentinel_t) const { return _i >= _list->_size; }

    private:
        FastList* _list = nullptr;
        int _i = 0;
    };
    iterator begin() { return iterator(this, 0); }
    std::default_sentinel_t end() { return {}; }

private:
    static size_t At(int i) { return static_cast<size_t>(i); }
    bool Full() const { return _array.empty() || _size == static_cast<int>(_array.size()); }
    void Grow() {
        const size_t length = _array.empty() ? 32 : std::max<size_t>(2 * _array.size(), 32);
        std::vector<T> grown(length);
        for (int i = 0; i < _size; ++i) grown[At(i)] = std::move(_array[At(i)]);
        _array = std::move(grown);
    }
    void Trim() {
        if (_size == 0) {
            _array = {};
            return;
        }
        if (static_cast<int>(_array.size()) != _size) {
            std::vector<T> trimmed(static_cast<size_t>(_size));
            for (int i = 0; i < _size; ++i) trimmed[At(i)] = std::move(_array[At(i)]);
            _array = std::move(trimmed);
        }
    }

    std::vector<T> _array;  // empty: no storage yet
    int _size = 0;
};

}  // namespace lv
