#pragma once

#include <string>

namespace storage
{

// A message for the user that the editor shows in its message box.
struct UserMessage
{
  // The icon: 0 information, 1 question, 2 exclamation, 3 error (a cross in a circle).
  static constexpr int kInformation = 0;
  static constexpr int kError = 3;

  int mKind = kInformation;
  std::string mTitle;
  std::string mText; // valid UTF-8; lines separated by line feeds
};

} // namespace storage
