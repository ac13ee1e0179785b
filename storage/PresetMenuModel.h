#pragma once

#include "storage/PresetBrowser.h"

#include <string>
#include <vector>

namespace storage
{

// A neutral menu tree for the preset manager: folders become submenus (tag -1), items become
// entries tagged with their preset index. The editor turns it into its popup menu.
struct PresetMenuEntry
{
  std::string mText;
  int mTag = -1;
  bool mIsSubmenu = false;
  std::vector<PresetMenuEntry> mSubmenu;
};

// The entries for a folder node: its child folders first, then its items, in the tree's order.
// Unless keepEmptyFolders, submenus that end up holding nothing are left out.
std::vector<PresetMenuEntry> BuildPresetMenu(const PresetBrowser::FolderNode& node,
                                             bool keepEmptyFolders = false);

// The tags of the leaf entries in menu order (the list that previous and next step through).
std::vector<int> CollectLeafTags(const std::vector<PresetMenuEntry>& menu);

} // namespace storage
