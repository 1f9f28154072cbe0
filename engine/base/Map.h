#pragma once

#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Hash map whose values are reference-counted objects: it holds one
// reference per stored value, taken on insert and given up on erase, clear
// or destruction. Inserting under a key that is taken replaces (and
// releases) the value stored there. Iteration order is not defined.
template <class K, class V>
class Map {
    static_assert(std::is_convertible_v<V, Ref*>, "Map holds pointers to Ref-derived objects");

    using Data = std::unordered_map<K, V>;

public:
    using iterator = typename Data::iterator;
    using const_iterator = typename Data::const_iterator;

    Map() = default;
    explicit Map(size_t capacity) { data_.reserve(capacity); }
    Map(const Map& other) : data_(other.data_) { retainAll(); }
    Map(Map&& other) noexcept : data_(std::move(other.data_)) { other.data_.clear(); }
    Map& operator=(const Map& other) {
        if (this != &other) {
            Map copy(other);
            swap(copy);
        }
        return *this;
    }
    Map& operator=(Map&& other) noexcept {
        if (this != &other) {
            clear();
            data_ = std::move(other.data_);
            other.data_.clear();
        }
        return *this;
    }
    ~Map() { clear(); }

    size_t size() const { return data_.size(); }
    bool empty() const { return data_.empty(); }
    void reserve(size_t n) { data_.reserve(n); }

    iterator begin() { return data_.begin(); }
    iterator end() { return data_.end(); }
    const_iterator begin() const { return data_.begin(); }
    const_iterator end() const { return data_.end(); }

    iterator find(const K& key) { return data_.find(key); }
    const_iterator find(const K& key) const { return data_.find(key); }
    bool contains(const K& key) const { return data_.count(key) != 0; }
    // The value under key, or null.
    V at(const K& key) const {
        auto it = data_.find(key);
        return it == data_.end() ? nullptr : it->second;
    }

    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(data_.size());
        for (const auto& entry : data_) out.push_back(entry.first);
        return out;
    }

    // Retains the new value before releasing the old, so inserting the value
    // already stored under the key keeps it alive.
    void insert(const K& key, V value) {
        value->retain();
        auto [it, added] = data_.emplace(key, value);
        if (added) return;
        V old = it->second;
        it->second = value;
        old->release();
    }

    iterator erase(const_iterator position) {
        V value = position->second;
        iterator next = data_.erase(position);
        value->release();
        return next;
    }
    // Answers how many values went (0 or 1).
    size_t erase(const K& key) {
        auto it = data_.find(key);
        if (it == data_.end()) return 0;
        erase(const_iterator(it));
        return 1;
    }

    void clear() {
        // Release from a detached table: a destructor may touch this map.
        Data old;
        old.swap(data_);
        for (auto& entry : old) entry.second->release();
    }
    void swap(Map& other) noexcept { data_.swap(other.data_); }

private:
    void retainAll() {
        for (auto& entry : data_) entry.second->retain();
    }
    Data data_;
};

}  // namespace engine
