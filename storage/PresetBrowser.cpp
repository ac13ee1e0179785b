/*
 * Scans a folder tree for preset files and gives each one an index. Rebuild first lets ScanFolder
 * build and sort the whole tree, with AddFile deciding which files become items, and then lets
 * NumberItems walk it to fill the flat list. The tree owns the items and the flat list only points
 * to them, so both are always emptied together.
 */
#include "storage/PresetBrowser.h"

#include "storage/FolderEntries.h"
#include "storage/PresetFile.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace storage
{

namespace
{
// As the C library's case-insensitive compare: byte by byte, ASCII letters folded.
int CompareNoCase(const std::string& a, const std::string& b)
{
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
  {
    // tolower is undefined for negative values other than EOF, so bytes of 0x80 and above must go
    // through unsigned char.
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}
} // namespace

std::optional<std::string> PresetItemName(const std::string& fileName, const std::string& extension,
                                          bool showExtension)
{
  if (extension.empty() || fileName.size() < extension.size()) return std::nullopt;
  const size_t found = fileName.rfind(extension);
  // With "preset", "Lead.preset" is found at 5 and 5 + 6 is its full length of 11, so it passes;
  // "preset" alone is found at 0 and is refused.
  if (found == std::string::npos || found == 0 || found + extension.size() != fileName.size())
    return std::nullopt;
  // Cutting at found - 1 also drops the separator, whatever it is: "Lead.preset" becomes "Lead".
  // At found == 1 that would leave an empty name, so the whole file name is kept.
  if (showExtension || found == 1) return fileName;
  return fileName.substr(0, found - 1);
}

PresetBrowser::PresetBrowser(std::filesystem::path folder, std::string extension, bool showExtension)
    : mFolder(std::move(folder)), mExtension(std::move(extension)), mShowExtension(showExtension)
{
  mRoot.mName = mFolder.string();
}

void PresetBrowser::Rebuild()
{
  // Destroys every node and item, so pointers from an earlier GetItem are invalid after this call.
  mRoot.mFolders.clear();
  mRoot.mItems.clear();
  mItems.clear();
  mSelectedIndex = -1;
  try
  {
    ScanFolder(mFolder, mRoot, 0);
    NumberItems(mRoot);
  }
  catch (...)
  {
    // Out of memory while scanning: an empty browser rather than a half-numbered one.
    mRoot.mFolders.clear();
    mRoot.mItems.clear();
    mItems.clear();
  }
}

void PresetBrowser::ScanFolder(const std::filesystem::path& folder, FolderNode& node, int depth)
{
  // The root is depth 0. A folder at depth 33 still has a node, added by its parent, but stays
  // empty.
  if (depth > kMaxDepth) return;
  for (const std::string& name : SortedEntryNames(folder))
  {
    if (name.empty() || name.front() == '.') continue;
    const std::filesystem::path path = folder / name;
    switch (EntryKindOf(path, kMaxPresetFileBytes))
    {
    case EntryKind::kFolder:
      // Added before its contents are known, so a folder without presets still appears in the
      // tree.
      node.mFolders.push_back(std::make_unique<FolderNode>());
      node.mFolders.back()->mName = name;
      ScanFolder(path, *node.mFolders.back(), depth + 1);
      break;
    case EntryKind::kFile:
      AddFile(folder, name, node);
      break;
    case EntryKind::kSkip:
      break;
    }
  }
  // Sorted once, not kept sorted by inserting in place (quadratic for a large folder). Stable over
  // the byte order of the listing, as inserting after equal entries was.
  std::stable_sort(node.mFolders.begin(), node.mFolders.end(),
                   [](const auto& a, const auto& b) { return CompareNoCase(a->mName, b->mName) < 0; });
  std::stable_sort(node.mItems.begin(), node.mItems.end(),
                   [](const auto& a, const auto& b) { return CompareNoCase(a->mPath, b->mPath) < 0; });
}

void PresetBrowser::AddFile(const std::filesystem::path& folder, const std::string& fileName,
                            FolderNode& node)
{
  std::optional<std::string> itemName = PresetItemName(fileName, mExtension, mShowExtension);
  if (!itemName) return;
  auto item = std::make_unique<Item>();
  item->mName = std::move(*itemName);
  item->mPath = (folder / fileName).string();
  // Only items below a subfolder get a folder name, and only its last part: an item in "Bass/Deep"
  // gets "Deep".
  if (!EqualsNoCase(folder.string(), mFolder.string())) item->mFolderName = folder.filename().string();
  node.mItems.push_back(std::move(item));
}

void PresetBrowser::NumberItems(FolderNode& node)
{
  // Runs after all sorting, since the indexes follow the final order. Taking the size before the
  // push keeps mItems[i]->mIndex equal to i.
  for (auto& folder : node.mFolders)
    NumberItems(*folder);
  for (auto& item : node.mItems)
  {
    item->mIndex = static_cast<int>(mItems.size());
    mItems.push_back(item.get());
  }
}

const PresetBrowser::Item* PresetBrowser::GetItem(int index) const
{
  if (index < 0 || index >= ItemCount()) return nullptr;
  return mItems[static_cast<size_t>(index)];
}

int PresetBrowser::FindIndexByPath(const std::string& path) const
{
  // The exact pass covers the whole list before case is ignored, so where two paths differ only in
  // case, each finds its own item. The second pass returns the lowest matching index.
  for (const Item* item : mItems)
    if (item->mPath == path) return item->mIndex;
  for (const Item* item : mItems)
    if (EqualsNoCase(item->mPath, path)) return item->mIndex;
  return -1;
}

} // namespace storage
