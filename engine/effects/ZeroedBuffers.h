#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Main thread: every buffer becomes n zeroed samples. Buffers of that size are only cleared, so a
// reset at the same rate never allocates; another size gets fresh storage, so a lower rate gives the
// memory back. Out of memory throws before any buffer changed.
template <typename T, typename... Buffers> void ResetZeroed(size_t n, std::vector<T>& first, Buffers&... rest)
{
  if (first.size() == n && ((rest.size() == n) && ...))
  {
    std::fill(first.begin(), first.end(), T(0));
    (std::fill(rest.begin(), rest.end(), T(0)), ...);
    return;
  }
  std::vector<T> fresh[1 + sizeof...(rest)];
  for (std::vector<T>& buffer : fresh)
    buffer.assign(n, T(0));
  size_t i = 0;
  first.swap(fresh[i++]);
  (rest.swap(fresh[i++]), ...);
}
