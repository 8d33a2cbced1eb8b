/*
 * Keeps a growable array of untyped elements in one heap block. The element count is not stored
 * but derived from the byte size and the element size, so these two must change in step with the
 * block. Append goes through insert, and both insert and remove resize through the reallocation,
 * which keeps the element size even when the array becomes empty. Sizes are computed in 64 bits
 * and checked against the block limit before the heap is asked.
 */
#include "support/my_array.h"

#include <windows.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "support/format.h"
#include "support/message_box.h"

namespace {

// A 32-bit process cannot hold a block above 2 GiB, so the array refuses one
// on every build: the 64-bit test build then fails where the product fails.
constexpr uint64_t max_block = INT32_MAX;

void report_malloc_failure(uint64_t bytes)
{
    wchar_t text[100];
    // The requested count as the 32-bit signed number the caller computed;
    // a product past 32 bits is shown whole rather than wrapped.
    if (bytes > UINT32_MAX)
        format_text(text, L"Cannot allocate memory (my_malloc) !\nbytes = %I64u", bytes);
    else
        format_text(text, L"Cannot allocate memory (my_malloc) !\nbytes = %d",
                    static_cast<int32_t>(static_cast<uint32_t>(bytes)));
    message_box_w(nullptr, text, L"DWEX", MB_TASKMODAL | MB_ICONWARNING);
}

void report_realloc_failure()
{
    message_box_w(nullptr, L"Cannot allocate memory (my_realloc)", L"DWEX", MB_TASKMODAL | MB_ICONWARNING);
}

// Leaves the element size alone, so an emptied array can still take new elements; my_free clears
// that too.
void release_storage(MyArray& array)
{
    std::free(array.items);
    array.items = nullptr;
    array.byte_size = 0;
}

// my_malloc without the zero fill.
int allocate(MyArray& array, uint32_t count, uint32_t element_size)
{
    release_storage(array);
    array.element_size = element_size;
    // An empty request succeeds without a block, but the element size is already recorded for a
    // later insert.
    if (count == 0 || element_size == 0)
        return 1;

    // Widened before multiplying: 70000 elements of 70000 bytes are 4900000000, which 32 bits
    // would wrap to 605032704 and let past the limit.
    const uint64_t bytes = uint64_t{count} * element_size;
    void* block = bytes <= max_block ? std::malloc(static_cast<size_t>(bytes)) : nullptr;
    if (!block) {
        report_malloc_failure(bytes);
        return 0;
    }
    array.items = block;
    array.byte_size = static_cast<uint32_t>(bytes);
    return 1;
}

} // namespace

MyArray::MyArray(MyArray&& other) noexcept
    : items(other.items), byte_size(other.byte_size), element_size(other.element_size)
{
    other.items = nullptr;
    other.byte_size = 0;
    other.element_size = 0;
}

MyArray& MyArray::operator=(MyArray&& other) noexcept
{
    if (this != &other) {
        // Freeing first leaves this array blank, so the swaps hand blank fields to the source.
        my_free(*this);
        std::swap(items, other.items);
        std::swap(byte_size, other.byte_size);
        std::swap(element_size, other.element_size);
    }
    return *this;
}

MyArray::~MyArray() { my_free(*this); }

int my_malloc(MyArray& array, uint32_t count, uint32_t element_size)
{
    if (!allocate(array, count, element_size))
        return 0;
    if (array.items)
        std::memset(array.items, 0, array.byte_size);
    return 1;
}

int my_malloc_for_overwrite(MyArray& array, uint32_t count, uint32_t element_size)
{
    return allocate(array, count, element_size);
}

int my_realloc(MyArray& array, int32_t new_count)
{
    // Shrinking to nothing counts as success; removing the last element ends here.
    if (new_count <= 0 || array.element_size == 0) {
        release_storage(array);
        return 1;
    }

    const uint64_t new_bytes = uint64_t(array.element_size) * uint64_t(new_count);
    void* block = nullptr;
    if (new_bytes <= max_block)
        block = array.items ? std::realloc(array.items, static_cast<size_t>(new_bytes))
                            : std::malloc(static_cast<size_t>(new_bytes));
    // A failed realloc leaves the old block valid, and the fields still describe it because they
    // change only after this check.
    if (!block) {
        report_realloc_failure();
        return 0;
    }
    // Only the added bytes are zeroed. Without an earlier block the old size is 0, so the whole
    // block is.
    if (new_bytes > array.byte_size)
        std::memset(static_cast<char*>(block) + array.byte_size, 0, static_cast<size_t>(new_bytes - array.byte_size));
    array.items = block;
    array.byte_size = static_cast<uint32_t>(new_bytes);
    return 1;
}

// Accepts an index from 0 up to and including the count: with three 12-byte elements, 3 appends
// and 4 is refused. The data must lie outside the array's own block, which may move before it is
// copied.
int my_insert(MyArray& array, int32_t index, const void* data, int32_t count)
{
    if (!data)
        return 0;
    // Unsigned comparison: a negative index becomes huge and fails.
    if (uint64_t(uint32_t(index)) * array.element_size > array.byte_size)
        return 0;
    if (count < 0)
        return 0;
    // Without a recorded element size there is no telling how many bytes to copy.
    if (!array.items && array.element_size == 0)
        return 0;
    if (count == 0)
        return 1;

    if (!array.items && index == 0) {
        if (!my_malloc(array, uint32_t(count), array.element_size))
            return 0;
        std::memcpy(array.items, data, array.byte_size);
        return 1;
    }

    // Both are taken before the reallocation overwrites the byte size; the move below needs the
    // old values.
    const uint32_t old_bytes = array.byte_size;
    const uint32_t old_count = my_count(array);
    const int64_t new_count = int64_t{old_count} + count;
    if (new_count > INT32_MAX) {
        report_realloc_failure();
        return 0;
    }
    if (!my_realloc(array, int32_t(new_count)))
        return 0;

    char* base = array.as<char>();
    const size_t at = size_t(index) * array.element_size;
    const size_t inserted = size_t(count) * array.element_size;
    // Inserting one 12-byte element at index 1 of three moves 24 bytes from offset 12 to 24. The
    // ranges overlap, hence memmove.
    if (uint32_t(index) < old_count)
        std::memmove(base + at + inserted, base + at, old_bytes - at);
    std::memcpy(base + at, data, inserted);
    return 1;
}

int my_append(MyArray& array, const void* data, int32_t count)
{
    if (!data)
        return 0;
    return my_insert(array, int32_t(my_count(array)), data, count);
}

int my_remove(MyArray& array, int32_t index)
{
    if (!array.items)
        return 0;
    const uint32_t count = my_count(array);
    if (index < 0 || uint32_t(index) >= count)
        return 0;
    if (uint32_t(index) + 1 < count) {
        char* base = array.as<char>();
        const size_t at = size_t(index) * array.element_size;
        // Removing index 1 of three 12-byte elements moves the last 12 bytes from offset 24 to 12;
        // order is kept.
        std::memmove(base + at, base + at + array.element_size, array.byte_size - at - array.element_size);
    }
    return my_realloc(array, int32_t(count - 1));
}

uint32_t my_count(const MyArray& array)
{
    // Also keeps the division away from a zero element size.
    if (array.byte_size == 0 || array.element_size == 0)
        return 0;
    return array.byte_size / array.element_size;
}

// After this the array needs an element size again before an insert can succeed.
void my_free(MyArray& array)
{
    release_storage(array);
    array.element_size = 0;
}
