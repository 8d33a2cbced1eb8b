#include "payload/load_payload.h"

#include "payload/packed_resource.h"
#include "support/format.h"
#include "support/message_box.h"
#include "support/wait_cursor.h"

namespace {

void warn_about(WaitCursor& cursor, HWND owner, const wchar_t* format, const wchar_t* name)
{
    cursor.restore();
    wchar_t text[256];
    if (format_text(text, format, name))
        show_warning(owner, text);
}

} // namespace

int load_payload(HWND owner, const wchar_t* name, MyArray& output)
{
    WaitCursor cursor;
    PackedView packed;
    if (!find_raw_resource(packed, name)) {
        my_free(output);
        warn_about(cursor, owner, L"Nie można załadować zasobu: %ls ...", name);
        return 0;
    }
    if (!unpack_resource(output, packed)) {
        warn_about(cursor, owner, L"Błąd podczas dekompresji zasobu: %ls ...", name);
        return 0;
    }
    return 1;
}
