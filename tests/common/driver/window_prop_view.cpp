/*
 * Copies the window and value of each triple in window_prop_table into a new vector, which later
 * table changes leave alone.
 */
#include "common/driver/window_prop_view.h"

#include "shell/window_props.h"

std::vector<std::pair<HWND, void*>> window_prop_pairs()
{
    std::vector<std::pair<HWND, void*>> result;
    const auto* items = window_prop_table.as<const WindowPropTriple>();
    for (uint32_t i = 0; i < my_count(window_prop_table); ++i)
        result.emplace_back(items[i].window, items[i].value);
    return result;
}
