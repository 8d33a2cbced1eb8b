#include "shell/window_props.h"

#include <cstdlib>
#include <iterator>
#include <cstring>

#include "support/format.h"
#include "support/message_box.h"

WindowPropTable window_prop_table;

namespace {

constexpr const char* property_names[] = {
    "MyProp",     "Anch_OrgW",   "Anch_OrgH",        "Anch_Left",   "Anch_Top",
    "Anch_Right", "Anch_Bottom", "Anch_OldProcProp", "DwStyleProp",
};

// Registered during static initialisation, after the table above exists.
const int release_registered = std::atexit(release_window_prop_table);

bool table_is_empty() { return my_count(window_prop_table) == 0; }

// The name's position in the name table counted from 1, or 0 after the
// unknown-name box with `caption`.
int32_t property_index(const char* name, const char* caption)
{
    if (name) {
        for (int32_t position = 0; position < int32_t(std::size(property_names)); ++position)
            if (std::strcmp(name, property_names[position]) == 0)
                return position + 1;
    }
    char text[256];
    // A name too long for the box is left out rather than cut.
    if (!format_text(text, "Unknown window property: %hs ...", name ? name : ""))
        format_text(text, "Unknown window property: ...");
    message_box_a(nullptr, text, caption, MB_TASKMODAL | MB_ICONWARNING);
    return 0;
}

// The position of the first triple for window and the name's index, or -1.
// -1 also for an empty table, a null window or an unknown name.
int32_t find_triple(HWND window, const char* name, const char* caption)
{
    if (table_is_empty() || !window)
        return -1;
    const int32_t index = property_index(name, caption);
    if (!index)
        return -1;
    const auto* triples = window_prop_table.as<const WindowPropTriple>();
    const int32_t count = int32_t(my_count(window_prop_table));
    for (int32_t position = 0; position < count; ++position)
        if (triples[position].window == window && triples[position].index == index)
            return position;
    return -1;
}

} // namespace

int MySetProp(HWND window, const char* name, void* value)
{
    if (table_is_empty())
        window_prop_table.element_size = sizeof(WindowPropTriple);
    if (!window)
        return 0;
    const int32_t index = property_index(name, "My SetProp");
    if (!index)
        return 0;
    const WindowPropTriple triple{window, index, value};
    my_append(window_prop_table, &triple, 1); // a failure has shown its own box
    return 1;
}

void* MyGetProp(HWND window, const char* name)
{
    const int32_t position = find_triple(window, name, "My GetProp");
    return position < 0 ? nullptr : window_prop_table.as<const WindowPropTriple>()[position].value;
}

void* MyRemoveProp(HWND window, const char* name)
{
    const int32_t position = find_triple(window, name, "My RemoveProp");
    if (position < 0)
        return nullptr;
    void* value = window_prop_table.as<const WindowPropTriple>()[position].value;
    my_remove(window_prop_table, position);
    return value;
}

void release_window_prop_table() { my_free(window_prop_table); }
