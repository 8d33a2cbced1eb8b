/*
 * Puts user warnings around the silent unpacking calls: load_payload runs find_payload, then
 * unpack_resource, while extract_payload shares the finding and the warning but streams to a file.
 */
#include "payload/load_payload.h"

#include "support/format.h"

namespace {

void warn_about(WaitCursor& cursor, const MessageBoxOwner& boxes, const wchar_t* format, const wchar_t* name)
{
    cursor.restore();
    // A message that does not fit is not shown, yet the caller still fails.
    wchar_t text[256];
    if (format_text(text, format, name))
        boxes.warn(text);
}

} // namespace

bool find_payload(const MessageBoxOwner& boxes, const wchar_t* name, PackedView& packed, WaitCursor& cursor)
{
    if (!find_raw_resource(packed, name)) {
        warn_about(cursor, boxes, L"Nie można załadować zasobu: %ls ...", name);
        return false;
    }
    if (declared_length(packed) == 0) {
        // A resource of 4 bytes, say, is found but unusable, so its view is blanked here.
        packed = {};
        warn_unpack_failed(boxes, name, cursor);
        return false;
    }
    return true;
}

void warn_unpack_failed(const MessageBoxOwner& boxes, const wchar_t* name, WaitCursor& cursor)
{
    warn_about(cursor, boxes, L"Błąd podczas dekompresji zasobu: %ls ...", name);
}

bool load_payload(const MessageBoxOwner& boxes, const wchar_t* name, MyArray& output)
{
    WaitCursor cursor;
    // Freed before the search, so that a failed one leaves no old contents.
    my_free(output);
    PackedView packed;
    if (!find_payload(boxes, name, packed, cursor))
        return false;
    if (!unpack_resource(output, packed)) {
        warn_unpack_failed(boxes, name, cursor);
        return false;
    }
    return true;
}
