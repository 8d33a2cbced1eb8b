// The growable array driven by a script of operations, and both text
// conversions of code page 1250, on texts taken from the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "support/message_box.h"
#include "support/my_array.h"
#include "support/text.h"

namespace {

int quiet_box(const MessageBoxRequest&) { return IDOK; }

struct Reader {
    const uint8_t* data;
    size_t left;
    uint8_t byte()
    {
        // Past the end a read gives 0 and moves nothing, so a step begun on the last few bytes
        // still runs to its end.
        if (!left)
            return 0;
        --left;
        return *data++;
    }
};

// Each step: an operation byte, then an index and a count byte; what the
// array holds is mirrored in a vector that the array must match.
void run_array(Reader& in)
{
    MyArray array;
    std::vector<uint16_t> model;
    array.element_size = sizeof(uint16_t);
    // A full step takes 35 bytes: three for operation, index and count, then 32 for the sixteen
    // items, read even when the operation ignores them.
    for (int step = 0; step < 64 && in.left; ++step) {
        const uint8_t op = in.byte() % 4;
        const int32_t index = int8_t(in.byte());
        // The remainder keeps the sign and stays within -15 to 15, so a count never runs past
        // items. Byte 0x93 is -109 and gives -13, which insert and append must refuse.
        const int32_t count = int8_t(in.byte()) % 16;
        uint16_t items[16];
        for (uint16_t& item : items)
            item = uint16_t(in.byte() | in.byte() << 8);
        const bool in_range = index >= 0 && size_t(index) <= model.size();
        if (op == 0) {
            const int done = my_insert(array, index, items, count);
            if (done != (in_range && count >= 0))
                std::abort();
            if (done)
                model.insert(model.begin() + index, items, items + count);
        } else if (op == 1) {
            const int done = my_append(array, items, count);
            if (done != (count >= 0))
                std::abort();
            if (done)
                model.insert(model.end(), items, items + count);
        } else if (op == 2) {
            const int done = my_remove(array, index);
            if (done != (index >= 0 && size_t(index) < model.size()))
                std::abort();
            if (done)
                model.erase(model.begin() + index);
        } else {
            if (!my_realloc(array, count))
                std::abort();
            // A zero or negative count must empty the array and still succeed; growth must fill
            // with zeros.
            model.resize(count > 0 ? size_t(count) : 0, 0);
        }
        // An empty array must hold a null pointer, not merely a zero count. Sizes are compared
        // first, so memcmp stays inside both blocks.
        if (my_count(array) != model.size() || (array.items == nullptr) != model.empty() ||
            (!model.empty() && std::memcmp(array.items, model.data(), model.size() * 2) != 0))
            std::abort();
    }
}

void run_text(Reader& in)
{
    // The rest twice: as ANSI bytes and as UTF-16 units.
    std::vector<char> ansi(in.data, in.data + in.left);
    ansi.push_back(0);
    std::vector<wchar_t> wide;
    for (size_t i = 0; i + 1 < in.left; i += 2)
        wide.push_back(wchar_t(in.data[i] | in.data[i + 1] << 8));
    wide.push_back(0);

    MyArray converted, back;
    const wchar_t* as_wide = to_wide(converted, ansi.data());
    if (!as_wide || wcslen(as_wide) != strlen(ansi.data()))
        std::abort();
    bool exact = false;
    const char* as_ansi = to_ansi(back, wide.data(), &exact);
    if (!as_ansi)
        std::abort();
    // Only a conversion reported as exact can be undone, so only then must the round trip give the
    // same text.
    if (exact) {
        MyArray again;
        const wchar_t* round = to_wide(again, as_ansi);
        if (!round || wide_differs(round, wide.data()))
            std::abort();
    }
    // A search for the terminator itself must find nothing.
    if (wide_find(wide.data(), 0) != nullptr)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    set_message_box_hook(quiet_box);
    Reader in{data, size};
    // The first byte is the length of the array's script, cut to what is left; the texts get the
    // remainder. Of 10 bytes starting with 4, the script takes 4 and the texts 5; starting with
    // 200, the script takes 9 and the texts none.
    const size_t script = in.byte();
    Reader array_part{in.data, script < in.left ? script : in.left};
    in.data += array_part.left;
    in.left -= array_part.left;
    run_array(array_part);
    run_text(in);
    return 0;
}
