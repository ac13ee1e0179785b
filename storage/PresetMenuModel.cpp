/*
 * Builds a nested menu from a folder tree by recursion, then flattens such a menu depth first into
 * its leaf tags, so stepping through the tags follows the order a reader sees in the menu.
 */
#include "storage/PresetMenuModel.h"

namespace storage
{

namespace
{
void CollectInto(const std::vector<PresetMenuEntry>& menu, std::vector<int>& tags)
{
  for (const PresetMenuEntry& entry : menu)
  {
    if (entry.mIsSubmenu)
      CollectInto(entry.mSubmenu, tags);
    else
      tags.push_back(entry.mTag);
  }
}
} // namespace

std::vector<PresetMenuEntry> BuildPresetMenu(const PresetBrowser::FolderNode& node, bool keepEmptyFolders)
{
  std::vector<PresetMenuEntry> menu;
  for (const auto& folder : node.mFolders)
  {
    PresetMenuEntry submenu;
    submenu.mText = folder->mName;
    submenu.mIsSubmenu = true;
    submenu.mSubmenu = BuildPresetMenu(*folder, keepEmptyFolders);
    // Tested after the recursion, so a folder that holds nothing but empty folders is already
    // empty here and goes too.
    if (keepEmptyFolders || !submenu.mSubmenu.empty()) menu.push_back(std::move(submenu));
  }
  for (const auto& item : node.mItems)
    menu.push_back({item->mName, item->mIndex, false, {}});
  return menu;
}

std::vector<int> CollectLeafTags(const std::vector<PresetMenuEntry>& menu)
{
  std::vector<int> tags;
  CollectInto(menu, tags);
  return tags;
}

} // namespace storage
