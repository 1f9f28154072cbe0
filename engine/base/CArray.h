#pragma once

#include <sys/types.h>

namespace engine {

class Ref;

// A growable C array of reference-counted objects; it holds one retain on
// every object in it.
struct refArray {
    ssize_t num;
    ssize_t max;
    Ref** arr;
};

// Capacity 0 becomes 7. Null when memory runs out.
refArray* refArrayNew(ssize_t capacity);
// Releases every object, frees the array and nulls the pointer.
void refArrayFree(refArray*& array);
// False (and unchanged) when memory runs out.
bool refArrayDoubleCapacity(refArray* array);
bool refArrayEnsureExtraCapacity(refArray* array, ssize_t extra);
// -1 when absent.
ssize_t refArrayGetIndexOfObject(const refArray* array, const Ref* object);
bool refArrayContainsObject(const refArray* array, const Ref* object);
// Retains the object. Grows the array when it is full.
void refArrayAppendObject(refArray* array, Ref* object);
// Releases from the last object to the first.
void refArrayRemoveAllObjects(refArray* array);
// Releases the object when asked (null entries are skipped) and closes the gap.
void refArrayRemoveObjectAtIndex(refArray* array, ssize_t index, bool releaseObj = true);
// Removes the first occurrence, if any.
void refArrayRemoveObject(refArray* array, const Ref* object, bool releaseObj = true);

}  // namespace engine
