#pragma once

#include <filesystem>

namespace os
{

// The user's data home: $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
// Empty when neither gives an absolute path.
std::filesystem::path UserDataHome();

// Creates the folder itself (no parents) when nothing is at that path. True when a folder is
// there afterwards. Never throws.
bool CreateFolderOneLevel(const std::filesystem::path& folder);

} // namespace os
