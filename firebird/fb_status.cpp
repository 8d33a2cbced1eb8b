#include "firebird/fb_status.h"

#include <cwchar>
#include <initializer_list>

#include "support/format.h"
#include "support/message_box.h"
#include "support/my_array.h"
#include "support/text.h"

namespace {

constexpr unsigned int line_buffer_size = 1024;

// The error's lines, separated by single line feeds and terminated; empty
// lines before the first text add nothing. An append that runs out of memory
// (already reported by the array layer) ends the collection early.
void collect_lines(MyArray& text, const IscStatus* status)
{
    text.element_size = sizeof(wchar_t);
    const IscStatus* cursor = status;
    char line[line_buffer_size];
    for (;;) {
        if (!fb_client_api.fb_interpret(line, line_buffer_size, &cursor))
            break;
        line[line_buffer_size - 1] = 0;
        MyArray converted;
        const wchar_t* wide = to_wide(converted, line);
        if (!wide)
            continue;
        const wchar_t line_feed = L'\n';
        if (my_count(text) > 0 && !my_append(text, &line_feed, 1))
            break;
        const size_t length = wcslen(wide);
        if (length > 0 && !my_append(text, wide, int32_t(length)))
            break;
    }
    const wchar_t zero = 0;
    if (!my_append(text, &zero, 1))
        my_free(text);
}

// The exception rule: the message starts after the "exception " line and the
// line after it (the exception's name), and ends before the first "At trigger"
// or "At procedure" line. Fills `message` and returns true when the rule applies.
bool exception_message(const wchar_t* text, MyArray& message)
{
    const wchar_t* found = wcsstr(text, L"exception ");
    if (!found)
        return false;
    const wchar_t* line_end = wcschr(found, L'\n');
    if (!line_end)
        return false;
    const wchar_t* start = line_end + 1;
    if (const wchar_t* next = wcschr(start, L'\n'))
        start = next + 1;

    size_t length = wcslen(start);
    for (const wchar_t* marker : {L"At trigger", L"At procedure"}) {
        const wchar_t* at = wcsstr(start, marker);
        if (at && at > start && size_t(at - start - 1) < length)
            length = size_t(at - start - 1);
    }
    if (!my_malloc(message, uint32_t(length) + 1, sizeof(wchar_t)))
        return false;
    wmemcpy(message.as<wchar_t>(), start, length);
    return true;
}

} // namespace

bool fb_status_has_error(const IscStatus* status) { return status[0] == 1 && status[1] > 0; }

int fb_report_status(const wchar_t* operation, const IscStatus* status)
{
    if (!fb_status_has_error(status))
        return 1;

    MyArray text;
    collect_lines(text, status);
    const wchar_t* collected = text.byte_size ? text.as<wchar_t>() : L"";

    wchar_t caption[256];
    format_text(caption, L"Firebird: %ls", operation);

    MyArray message;
    const wchar_t* shown = exception_message(collected, message) ? message.as<wchar_t>() : collected;
    message_box_w(nullptr, shown, caption, unowned_warning_style);
    return 0;
}
