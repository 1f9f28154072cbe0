/*
 * Ties reference counts to a plain array of pointers: inserting an element retains it and removing
 * one releases it, so callers need not balance counts for the container. Moves and swaps hand
 * whole arrays over and leave the counts alone. Removal takes the pointer out of the array before
 * releasing it, because the release may run a destructor that looks at this same vector. Element
 * access is unchecked and returns bare pointers, so a caller that keeps one past its removal needs
 * a reference of its own.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Contiguous container of reference-counted objects: it holds one reference
// per stored element, taken on insert and given up on removal.
template <class T>
class Vector {
    static_assert(std::is_convertible_v<T, Ref*>, "Vector holds pointers to Ref-derived objects");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    explicit Vector(size_t capacity) { data_.reserve(capacity); }
    Vector(std::initializer_list<T> list) {
        data_.reserve(list.size());
        for (T obj : list) pushBack(obj);
    }
    // The array copy duplicates only the pointers; retainAll then adds this vector's own reference
    // to each.
    Vector(const Vector& other) : data_(other.data_) { retainAll(); }
    // The references move along with the pointers. The source is emptied so that its destructor
    // releases nothing.
    Vector(Vector&& other) noexcept : data_(std::move(other.data_)) { other.data_.clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // The copy retains the new elements before the old ones are released, at the end of
            // this scope, so an object held by both vectors stays alive throughout.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            data_ = std::move(other.data_);
            other.data_.clear();
        }
        return *this;
    }
    ~Vector() { clear(); }

    void reserve(size_t n) { data_.reserve(n); }
    size_t capacity() const { return data_.capacity(); }
    size_t size() const { return data_.size(); }
    bool empty() const { return data_.empty(); }

    // The index must be below size(); front() and back() likewise need a non-empty vector.
    T at(size_t index) const { return data_[index]; }
    T operator[](size_t index) const { return data_[index]; }
    T front() const { return data_.front(); }
    T back() const { return data_.back(); }

    // Reordering through these iterators is fine, but writing a different pointer through one
    // bypasses the counts; use replace() for that.
    iterator begin() { return data_.begin(); }
    iterator end() { return data_.end(); }
    const_iterator begin() const { return data_.begin(); }
    const_iterator end() const { return data_.end(); }

    ptrdiff_t getIndex(T obj) const {
        auto it = std::find(data_.begin(), data_.end(), obj);
        return it == data_.end() ? -1 : it - data_.begin();
    }
    const_iterator find(T obj) const { return std::find(data_.begin(), data_.end(), obj); }
    iterator find(T obj) { return std::find(data_.begin(), data_.end(), obj); }
    bool contains(T obj) const { return find(obj) != data_.end(); }

    // obj must not be null. It is retained after the store, so a failed allocation leaves its
    // count unchanged.
    void pushBack(T obj) {
        data_.push_back(obj);
        obj->retain();
    }
    void pushBack(const Vector& other) {
        for (T obj : other.data_) pushBack(obj);
    }
    void insert(size_t index, T obj) {
        data_.insert(data_.begin() + index, obj);
        obj->retain();
    }
    void popBack() {
        T last = data_.back();
        data_.pop_back();
        last->release();
    }
    // Retains the new element before releasing the old one, so replacing an
    // element by itself keeps it alive.
    void replace(size_t index, T obj) {
        obj->retain();
        T old = data_[index];
        data_[index] = obj;
        old->release();
    }
    iterator erase(iterator position) {
        T obj = *position;
        iterator next = data_.erase(position);
        obj->release();
        return next;
    }
    iterator erase(size_t index) { return erase(data_.begin() + index); }
    // Removes the first (or every) occurrence of obj.
    void eraseObject(T obj, bool removeAll = false) {
        for (auto it = data_.begin(); it != data_.end();) {
            if (*it == obj) {
                // erase() answers the following element, so the iterator advances only on a
                // mismatch. With removeAll, erasing a from {a, a, b} removes at position 0 twice
                // and then steps over b.
                it = erase(it);
                if (!removeAll) return;
            } else {
                ++it;
            }
        }
    }
    void clear() {
        // Release from a detached array: a destructor may touch this vector.
        std::vector<T> old;
        old.swap(data_);
        for (T obj : old) obj->release();
        // Still empty means no destructor added elements during the loop. If one did, they stay
        // and the old array is dropped instead.
        if (data_.empty()) {
            old.clear();
            data_.swap(old);  // keep the capacity
        }
    }
    void swap(Vector& other) noexcept { data_.swap(other.data_); }
    void swap(size_t a, size_t b) { std::swap(data_[a], data_[b]); }
    void reverse() { std::reverse(data_.begin(), data_.end()); }

    const std::vector<T>& getData() const { return data_; }

private:
    void retainAll() {
        for (T obj : data_) obj->retain();
    }
    std::vector<T> data_;
};

}  // namespace engine
