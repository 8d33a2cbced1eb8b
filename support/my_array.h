// MyArray: the installer's one container, a growable array of fixed-size
// elements in one exactly-sized block, zero-filled unless the caller is
// about to overwrite it whole.
//
// Contract shared by every operation: 1 is success, 0 is failure; nothing
// throws. Running out of memory is the only failure that shows a message box
// (caption "DWEX"); bad arguments fail silently and leave the array as it was.
// The array owns its storage and releases it when it goes out of scope; it
// never owns what its elements point to.
#pragma once

#include <cstdint>

struct MyArray {
    void* items = nullptr;     // null exactly when byte_size is 0
    uint32_t byte_size = 0;    // always a whole multiple of element_size
    uint32_t element_size = 0; // 0: no element size given yet

    MyArray() = default;
    MyArray(const MyArray&) = delete;
    MyArray& operator=(const MyArray&) = delete;
    MyArray(MyArray&& other) noexcept;
    MyArray& operator=(MyArray&& other) noexcept;
    ~MyArray();

    template <typename T>
    T* as() const
    {
        return static_cast<T*>(items);
    }
};

// Replaces the contents with `count` zeroed elements. The old storage is
// released first, even when the allocation then fails. A zero count or size
// leaves the array without storage but with that element size.
int my_malloc(MyArray& array, uint32_t count, uint32_t element_size);

// my_malloc for storage that the caller overwrites whole straight away: the
// same, message included, but the elements are left unset.
int my_malloc_for_overwrite(MyArray& array, uint32_t count, uint32_t element_size);

// Resizes to `new_count` elements, zero-filling what is added. A count of 0
// or less releases the storage and keeps the element size. On failure the
// array, old storage included, is unchanged.
int my_realloc(MyArray& array, int32_t new_count);

// Inserts `count` elements copied from `data` before element `index`; an
// index equal to the element count appends. Fails without change for null
// data, an index out of range, a negative count or a blank array.
int my_insert(MyArray& array, int32_t index, const void* data, int32_t count);

// my_insert at the end.
int my_append(MyArray& array, const void* data, int32_t count);

// Removes element `index`, closing the gap. When the shrinking step runs out
// of memory the later elements have already moved down, so the last one
// stands twice and 0 is returned.
int my_remove(MyArray& array, int32_t index);

uint32_t my_count(const MyArray& array);

// Releases the storage and clears all three fields, element size included.
void my_free(MyArray& array);
