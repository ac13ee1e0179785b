#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace storage
{

// The preset files below the presets folder: a tree of folders and items, and the flat list of all
// items whose positions are the preset indexes. Folders sort by name and items by path (both
// case-insensitively); numbering is depth first, so a subfolder's items come before its parent's.
// Main thread only.
class PresetBrowser
{
public:
  struct Item
  {
    std::string mName;       // file name without the extension and the character before it
    std::string mPath;       // folder path + "/" + file name
    std::string mFolderName; // empty directly in the scanned folder, else the holding folder's name
    int mIndex = -1;         // position in the flat list
  };

  struct FolderNode
  {
    std::string mName; // the folder's own name; the root's is the scanned path
    std::vector<std::unique_ptr<FolderNode>> mFolders;
    std::vector<std::unique_ptr<Item>> mItems;
  };

  // Folders deeper than this are not scanned; files larger than the preset reader's cap are skipped.
  static constexpr int kMaxDepth = 32;

  // Scans nothing yet. extension: the text that marks a preset ("preset"); with showExtension the
  // item names keep the whole file name.
  PresetBrowser(std::filesystem::path folder, std::string extension, bool showExtension);

  // Discards the tree and the flat list and scans again. A folder that cannot be read gives no items.
  // Hidden entries (leading ".") are skipped, directory links are not followed, only regular files
  // of at most the size cap are listed.
  void Rebuild();

  int ItemCount() const { return static_cast<int>(mItems.size()); }
  // The item with this index, or null.
  const Item* GetItem(int index) const;
  const FolderNode& Root() const { return mRoot; }
  int SelectedIndex() const { return mSelectedIndex; }

  // The index of the item with this path: an exact match first, then one that differs only in
  // letter case; -1 when no item has it.
  int FindIndexByPath(const std::string& path) const;

private:
  void ScanFolder(const std::filesystem::path& folder, FolderNode& node, int depth);
  void AddFile(const std::filesystem::path& folder, const std::string& fileName, FolderNode& node);
  void NumberItems(FolderNode& node);

  std::filesystem::path mFolder;
  std::string mExtension;
  bool mShowExtension;
  int mSelectedIndex = -1;
  FolderNode mRoot;
  std::vector<Item*> mItems; // the flat list, pointing into the tree
};

// The item name a file gets, or nothing when the name does not mark a preset: the last occurrence
// of the extension must end the name and start after its first character.
std::optional<std::string> PresetItemName(const std::string& fileName, const std::string& extension,
                                          bool showExtension);

} // namespace storage
