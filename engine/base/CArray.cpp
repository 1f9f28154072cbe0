/*
 * Implements a growable array of Ref pointers on top of malloc. Appending retains an object and
 * removal normally releases it, so the array's slots own their references. Slots from num up to
 * max are kept null. Removals update the array before releasing, because a release can run other
 * code.
 */
#include "engine/base/CArray.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/Ref.h"

namespace engine {

refArray* refArrayNew(ssize_t capacity) {
    if (capacity <= 0) capacity = 7;
    auto* array = static_cast<refArray*>(std::malloc(sizeof(refArray)));
    if (!array) return nullptr;
    array->arr = static_cast<Ref**>(std::calloc(static_cast<size_t>(capacity), sizeof(Ref*)));
    if (!array->arr) {
        // Without its slots the header is useless, so it is given back too.
        std::free(array);
        return nullptr;
    }
    array->num = 0;
    array->max = capacity;
    return array;
}

void refArrayFree(refArray*& array) {
    if (!array) return;
    refArrayRemoveAllObjects(array);
    std::free(array->arr);
    std::free(array);
    array = nullptr;
}

bool refArrayDoubleCapacity(refArray* array) {
    const ssize_t newMax = array->max * 2;
    auto* grown =
        static_cast<Ref**>(std::realloc(array->arr, static_cast<size_t>(newMax) * sizeof(Ref*)));
    // realloc leaves the old block valid when it fails, so arr is replaced only after this check.
    if (!grown) return false;
    std::memset(grown + array->max, 0, static_cast<size_t>(newMax - array->max) * sizeof(Ref*));
    array->arr = grown;
    array->max = newMax;
    return true;
}

bool refArrayEnsureExtraCapacity(refArray* array, ssize_t extra) {
    // With max 7, num 6 and 10 extra, the capacity goes to 14 and then 28.
    while (array->max < array->num + extra) {
        if (!refArrayDoubleCapacity(array)) return false;
    }
    return true;
}

ssize_t refArrayGetIndexOfObject(const refArray* array, const Ref* object) {
    for (ssize_t i = 0; i < array->num; ++i)
        if (array->arr[i] == object) return i;
    return -1;
}

bool refArrayContainsObject(const refArray* array, const Ref* object) {
    return refArrayGetIndexOfObject(array, object) != -1;
}

void refArrayAppendObject(refArray* array, Ref* object) {
    // If growing fails, the object is neither stored nor retained.
    if (array->num >= array->max && !refArrayDoubleCapacity(array)) return;
    if (object) object->retain();
    array->arr[array->num++] = object;
}

void refArrayRemoveAllObjects(refArray* array) {
    while (array->num > 0) {
        // The slot is emptied and the count lowered before the release below.
        Ref* object = array->arr[--array->num];
        array->arr[array->num] = nullptr;
        if (object) object->release();
    }
}

void refArrayRemoveObjectAtIndex(refArray* array, ssize_t index, bool releaseObj) {
    if (index < 0 || index >= array->num) return;
    Ref* object = array->arr[index];
    --array->num;
    // Removing index 1 of 4 leaves num 3 and moves 2 pointers down.
    const ssize_t tail = array->num - index;
    if (tail > 0)
        std::memmove(&array->arr[index], &array->arr[index + 1],
                     static_cast<size_t>(tail) * sizeof(Ref*));
    array->arr[array->num] = nullptr;
    // Released after the array is consistent: the release may run code that
    // looks at the array.
    if (releaseObj && object) object->release();
}

// Compares addresses only. With releaseObj false, the array's retain stays on the object and
// passes to the caller.
void refArrayRemoveObject(refArray* array, const Ref* object, bool releaseObj) {
    const ssize_t index = refArrayGetIndexOfObject(array, object);
    if (index >= 0) refArrayRemoveObjectAtIndex(array, index, releaseObj);
}

}  // namespace engine
