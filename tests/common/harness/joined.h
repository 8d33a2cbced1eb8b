// Lists joined as the tests build them: a scenario's steps or a record's
// expected lines appended, sets of expected paths merged.
#pragma once

#include <set>
#include <vector>

template <typename T>
std::vector<T> operator+(std::vector<T> first, const std::vector<T>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

template <typename T>
std::set<T> operator+(std::set<T> first, const std::set<T>& more)
{
    first.insert(more.begin(), more.end());
    return first;
}
