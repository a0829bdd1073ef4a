// Lists of the physics state's records: taking a record out of a list, and lists that a record
// joins and leaves in constant time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Engine::detail
{
template <class T> void EraseValue(std::vector<T*>& list, const T* value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Takes the record at `index` out of an owning list in constant time: the last record takes its
// place and learns its new index.
template <class T> std::unique_ptr<T> SwapRemove(std::vector<std::unique_ptr<T>>& list, size_t index)
{
    std::swap(list[index], list.back());
    list[index]->index = index;
    std::unique_ptr<T> removed = std::move(list.back());
    list.pop_back();
    return removed;
}

// Lists of records that a record can join and leave in constant time: it keeps its place in
// the list in the field `at` (NotListed while it is in none).
template <class T> void Join(std::vector<T*>& list, T& record, size_t T::*at)
{
    if (record.*at != NotListed)
        return;
    record.*at = list.size();
    list.push_back(&record);
}

template <class T> void Leave(std::vector<T*>& list, T& record, size_t T::*at)
{
    size_t index = record.*at;
    if (index == NotListed)
        return;
    T* last = list.back();
    list[index] = last;
    last->*at = index;
    list.pop_back();
    record.*at = NotListed;
}
} // namespace Engine::detail
