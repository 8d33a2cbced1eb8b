// The window property table's content as tests compare it.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

// The (window, value) of each triple, in the table's order.
std::vector<std::pair<HWND, void*>> window_prop_pairs();
