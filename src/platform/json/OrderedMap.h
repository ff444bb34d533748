#pragma once
// A map that enumerates its entries in insertion order (the order of the JSON document it was
// read from), with hashed look-up. Keys are const once inserted.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <list>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace lv {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const auto& e : entries) emplace(e.first, e.second);
    }
    OrderedMap(const OrderedMap& other) : _entries(other._entries) { Reindex(); }
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            // Copy then swap: list assignment would assign entries, and their keys are const.
            std::list<value_type> copy(other._entries);
            _entries.swap(copy);
            Reindex();
        }
        return *this;
    }
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    void clear() {
        _index.clear();
        _entries.clear();
    }

    iterator find(const K& key) {
        auto it = _index.find(key);
        return it == _index.end() ? _entries.end() : it->second;
    }
    const_iterator find(const K& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? _entries.end() : const_iterator(it->second);
    }
    bool contains(const K& key) const { return _index.find(key) != _index.end(); }
    std::size_t count(const K& key) const { return contains(key) ? 1 : 0; }

    V& at(const K& key) {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("OrderedMap::at: no such key");
        return it->second;
    }
    const V& at(const K& key) const {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("OrderedMap::at: no such key");
        return it->second;
    }
    V& operator[](const K& key) { return emplace(key, V{}).first->second; }

    // Adds the entry at the end unless the key is present (then nothing changes).
    std::pair<iterator, bool> emplace(K key, V value) {
        if (auto it = find(key); it != end()) return {it, false};
        auto it = _entries.emplace(_entries.end(), std::move(key), std::move(value));
        _index.emplace(it->first, it);
        return {it, true};
    }
    // Replaces the value of a present key in place, else adds the entry at the end.
    std::pair<iterator, bool> insert_or_assign(K key, V value) {
        if (auto it = find(key); it != end()) {
            it->second = std::move(value);
            return {it, false};
        }
        return emplace(std::move(key), std::move(value));
    }
    std::size_t erase(const K& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return 0;
        auto entry = it->second;
        _index.erase(it);
        _entries.erase(entry);
        return 1;
    }
    iterator erase(const_iterator pos) {
        _index.erase(pos->first);
        return _entries.erase(pos);
    }

    // Map equality: the same keys with equal values, whatever the order.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
        if (a.size() != b.size()) return false;
        for (const auto& [k, v] : a) {
            auto it = b.find(k);
            if (it == b.end() || !(it->second == v)) return false;
        }
        return true;
    }

private:
    void Reindex() {
        _index.clear();
        for (auto it = _entries.begin(); it != _entries.end(); ++it) _index.emplace(it->first, it);
    }

    std::list<value_type> _entries;
    std::unordered_map<K, iterator, Hash, Eq> _index;
};

}  // namespace lv
