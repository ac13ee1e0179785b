#pragma once
#include <memory>
#include <string>
#include <vector>

#include "toolkit/IGraphicsTypes.h"

namespace iplug::igraphics
{

// A menu of items. The menu owns its items and each item owns its submenu. A submenu added without a
// function of its own takes the function this menu has at that moment.
class IPopupMenu
{
public:
  class Item
  {
  public:
    enum Flags
    {
      kNoFlags = 0,
      kDisabled = 1,
      kTitle = 2,
      kChecked = 4,
      kSeparator = 8
    };

    explicit Item(const char* text, int flags = kNoFlags, int tag = -1);
    // Takes ownership of the submenu.
    Item(const char* text, IPopupMenu* pSubmenu, int tag = -1);
    ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    const char* GetText() const { return mText.c_str(); }
    void SetText(const char* text) { mText = text ? text : ""; }
    int GetTag() const { return mTag; }
    void SetTag(int tag) { mTag = tag; }
    int GetFlags() const { return mFlags; }
    void SetFlags(int flags) { mFlags = flags; }
    bool GetEnabled() const { return (mFlags & kDisabled) == 0; }
    bool GetChecked() const { return (mFlags & kChecked) != 0; }
    bool GetIsSeparator() const { return (mFlags & kSeparator) != 0; }
    bool GetIsTitle() const { return (mFlags & kTitle) != 0; }
    void SetEnabled(bool enabled) { SetFlag(kDisabled, !enabled); }
    void SetChecked(bool checked) { SetFlag(kChecked, checked); }
    // Chosen items are the enabled ones that are neither separators nor titles.
    bool GetIsChoosable() const { return GetEnabled() && !GetIsSeparator() && !GetIsTitle(); }
    IPopupMenu* GetSubmenu() const { return mSubmenu.get(); }
    // Replaces (and frees) the current submenu; takes ownership.
    void SetSubmenu(IPopupMenu* pSubmenu);

  private:
    void SetFlag(int flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }

    std::string mText;
    int mFlags = kNoFlags;
    int mTag = -1;
    std::unique_ptr<IPopupMenu> mSubmenu;
  };

  explicit IPopupMenu(const char* rootTitle = "", int prefix = 0, bool multiCheck = false);
  ~IPopupMenu();
  IPopupMenu(const IPopupMenu&) = delete;
  IPopupMenu& operator=(const IPopupMenu&) = delete;

  // Appends (index -1) or inserts an item; takes ownership. Returns the item.
  Item* AddItem(Item* pItem, int index = -1);
  Item* AddItem(const char* text, int tag = -1, int flags = Item::kNoFlags);
  // An item holding a submenu; the menu takes ownership of the submenu.
  Item* AddItem(const char* text, IPopupMenu* pSubmenu, int tag = -1);
  Item* AddSeparator();
  void RemoveItem(int index);
  // Removes every item whose submenu has no choosable item, recursively.
  void RemoveEmptySubmenus();
  // Removes every item; with resetEverything also the chosen index, prefix and multiple checks.
  void Clear(bool resetEverything = true);

  int NItems() const { return static_cast<int>(mItems.size()); }
  // Null for an index outside the list.
  Item* GetItem(int index) const;
  const char* GetItemText(int index) const;
  // The index of the first item with this tag, or -1.
  int GetIndexOfTag(int tag) const;

  int GetChosenItemIdx() const { return mChosenItemIdx; }
  void SetChosenItemIdx(int index) { mChosenItemIdx = index; }
  // The chosen item, or null when there is none.
  Item* GetChosenItem() const { return GetItem(mChosenItemIdx); }

  void CheckItem(int index, bool checked);
  // Checks this item and clears the check of every other.
  void CheckItemAlone(int index);
  bool IsItemChecked(int index) const;

  const char* GetRootTitle() const { return mRootTitle.c_str(); }
  void SetRootTitle(const char* title) { mRootTitle = title ? title : ""; }
  int GetPrefix() const { return mPrefix; }
  void SetPrefix(int prefix) { mPrefix = prefix; }
  bool GetMultiCheck() const { return mMultiCheck; }
  void SetMultiCheck(bool multi) { mMultiCheck = multi; }

  const IPopupFunction& GetFunction() const { return mFunction; }
  void SetFunction(IPopupFunction func) { mFunction = std::move(func); }
  bool HasFunction() const { return static_cast<bool>(mFunction); }
  // Runs the function with this menu, when there is one.
  void ExecFunction();

private:
  void AdoptSubmenu(IPopupMenu* pSubmenu);

  std::string mRootTitle;
  int mPrefix = 0;
  bool mMultiCheck = false;
  int mChosenItemIdx = -1;
  std::vector<std::unique_ptr<Item>> mItems;
  IPopupFunction mFunction;
};

} // namespace iplug::igraphics
