#pragma once

#include <string>
#include <utility>

namespace testhost
{

// Fills in the caller's error text when it asked for one.
inline void SetError(std::string* error, std::string text)
{
  if (error != nullptr) *error = std::move(text);
}

} // namespace testhost
