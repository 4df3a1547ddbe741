// A window onto a long list that a view shows a screenful at a time (the entries list, the
// timesheet): the rows [from, to) of the list in its sorted order, found without sorting the
// whole list. Picking the window costs one pass over the list plus sorting the window's own
// rows, so asking for the rows on screen stays cheap however long the list is, and however
// far down the window lies.
//
// The order is stable: rows that `before` does not tell apart keep the order they had in the
// list, exactly as a stable sort of the whole list would place them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <numeric>
#include <vector>

namespace tikra {

struct RowWindow {
  std::size_t from = 0;
  std::size_t to = std::numeric_limits<std::size_t>::max();  // beyond the end: up to the end
};

namespace detail {

// `before` with the list position as the last word: a strict total order.
template <class T, class Before>
auto stableBefore(const std::vector<T>& rows, const Before& before) {
  return [&rows, &before](std::size_t a, std::size_t b) {
    if (before(rows[a], rows[b])) return true;
    if (before(rows[b], rows[a])) return false;
    return a < b;
  };
}

}  // namespace detail

// The rows at positions [window.from, window.to) of `rows` sorted stably by `before`; fewer
// (or none) where the list ends first.
template <class T, class Before>
std::vector<T> rowsInWindow(const std::vector<T>& rows, RowWindow window, const Before& before) {
  const std::size_t end = std::min(window.to, rows.size());
  if (window.from >= end) return {};
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto less = detail::stableBefore(rows, before);
  const auto first = order.begin() + static_cast<std::ptrdiff_t>(window.from);
  std::nth_element(order.begin(), first, order.end(), less);
  std::partial_sort(first, order.begin() + static_cast<std::ptrdiff_t>(end), order.end(), less);
  std::vector<T> picked;
  picked.reserve(end - window.from);
  for (auto at = first; at != order.begin() + static_cast<std::ptrdiff_t>(end); ++at) {
    picked.push_back(rows[*at]);
  }
  return picked;
}

// Where row `index` of `rows` stands in the same order: how many rows sort before it.
template <class T, class Before>
std::size_t positionInOrder(const std::vector<T>& rows, std::size_t index, const Before& before) {
  const auto less = detail::stableBefore(rows, before);
  std::size_t position = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (less(i, index)) ++position;
  }
  return position;
}

}  // namespace tikra
