#include "payload/load_payload.h"

#include "support/format.h"
#include "support/message_box.h"

namespace {

void warn_about(WaitCursor& cursor, HWND owner, const wchar_t* format, const wchar_t* name)
{
    cursor.restore();
    wchar_t text[256];
    if (format_text(text, format, name))
        show_warning(owner, text);
}

} // namespace

int find_payload(HWND owner, const wchar_t* name, PackedView& packed, WaitCursor& cursor)
{
    if (!find_raw_resource(packed, name)) {
        warn_about(cursor, owner, L"Nie można załadować zasobu: %ls ...", name);
        return 0;
    }
    if (declared_length(packed) == 0) {
        packed = {};
        warn_unpack_failed(owner, name, cursor);
        return 0;
    }
    return 1;
}

void warn_unpack_failed(HWND owner, const wchar_t* name, WaitCursor& cursor)
{
    warn_about(cursor, owner, L"Błąd podczas dekompresji zasobu: %ls ...", name);
}

int load_payload(HWND owner, const wchar_t* name, MyArray& output)
{
    WaitCursor cursor;
    my_free(output);
    PackedView packed;
    if (!find_payload(owner, name, packed, cursor))
        return 0;
    if (!unpack_resource(output, packed)) {
        warn_unpack_failed(owner, name, cursor);
        return 0;
    }
    return 1;
}
