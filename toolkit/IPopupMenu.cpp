/*
 * Keeps a tree of menus in which a menu owns its items and an item owns its submenu, so destroying
 * the root frees everything below it. Raw pointers passed in change owner, while those handed out
 * are only borrowed. The AddItem overloads and AddSeparator all end in one AddItem, which also
 * passes the menu's function down to a submenu. Lookups with a bad index give null, an empty text
 * or false.
 */
#include "toolkit/IPopupMenu.h"

namespace iplug::igraphics
{

IPopupMenu::Item::Item(const char* text, int flags, int tag)
    : mText(text ? text : ""), mFlags(flags), mTag(tag)
{
}

IPopupMenu::Item::Item(const char* text, IPopupMenu* pSubmenu, int tag)
    : mText(text ? text : ""), mTag(tag), mSubmenu(pSubmenu)
{
}

IPopupMenu::Item::~Item() = default;

// Takes ownership of the new submenu and destroys the old one. The menu's function is not passed
// down here; that happens when an item is added.
void IPopupMenu::Item::SetSubmenu(IPopupMenu* pSubmenu)
{
  mSubmenu.reset(pSubmenu);
}

IPopupMenu::IPopupMenu(const char* rootTitle, int prefix, bool multiCheck)
    : mRootTitle(rootTitle ? rootTitle : ""), mPrefix(prefix), mMultiCheck(multiCheck)
{
}

IPopupMenu::~IPopupMenu() = default;

void IPopupMenu::AdoptSubmenu(IPopupMenu* pSubmenu)
{
  // A submenu with its own function keeps it; otherwise it gets the one this menu has at the time
  // of adding.
  if (pSubmenu && !pSubmenu->HasFunction()) pSubmenu->SetFunction(mFunction);
}

IPopupMenu::Item* IPopupMenu::AddItem(Item* pItem, int index)
{
  if (!pItem) return nullptr;
  AdoptSubmenu(pItem->GetSubmenu());
  std::unique_ptr<Item> owned(pItem);
  // With three items, index 1 inserts before the second, while -1, 3 or 7 appends.
  if (index < 0 || index >= NItems())
    mItems.push_back(std::move(owned));
  else
    mItems.insert(mItems.begin() + index, std::move(owned));
  // Still valid after the move, as the vector holds pointers and its growth does not relocate the
  // item.
  return pItem;
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, int tag, int flags)
{
  return AddItem(new Item(text, flags, tag));
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, IPopupMenu* pSubmenu, int tag)
{
  return AddItem(new Item(text, pSubmenu, tag));
}

IPopupMenu::Item* IPopupMenu::AddSeparator()
{
  return AddItem(new Item("", Item::kSeparator));
}

void IPopupMenu::RemoveItem(int index)
{
  if (index >= 0 && index < NItems()) mItems.erase(mItems.begin() + index);
}

namespace
{
bool HasChoosableItem(const IPopupMenu& menu)
{
  for (int i = 0; i < menu.NItems(); ++i)
  {
    const IPopupMenu::Item* item = menu.GetItem(i);
    // An item with a submenu counts only through what that submenu holds, at any depth; its own
    // state is ignored.
    if (item->GetSubmenu() ? HasChoosableItem(*item->GetSubmenu()) : item->GetIsChoosable()) return true;
  }
  return false;
}
} // namespace

void IPopupMenu::RemoveEmptySubmenus()
{
  // Runs backwards so that removing an item does not shift those still to be visited.
  for (int i = NItems() - 1; i >= 0; --i)
  {
    IPopupMenu* sub = mItems[static_cast<size_t>(i)]->GetSubmenu();
    if (!sub) continue;
    sub->RemoveEmptySubmenus();
    if (!HasChoosableItem(*sub)) RemoveItem(i);
  }
}

// Destroys the items and their submenus, so pointers to them become invalid. Even a full reset
// keeps the root title and the function.
void IPopupMenu::Clear(bool resetEverything)
{
  mItems.clear();
  if (resetEverything)
  {
    mChosenItemIdx = -1;
    mPrefix = 0;
    mMultiCheck = false;
  }
}

IPopupMenu::Item* IPopupMenu::GetItem(int index) const
{
  return index >= 0 && index < NItems() ? mItems[static_cast<size_t>(index)].get() : nullptr;
}

const char* IPopupMenu::GetItemText(int index) const
{
  const Item* item = GetItem(index);
  return item ? item->GetText() : "";
}

// Looks at this menu's own items, not at submenus; with duplicate tags the first wins.
int IPopupMenu::GetIndexOfTag(int tag) const
{
  for (int i = 0; i < NItems(); ++i)
    if (mItems[static_cast<size_t>(i)]->GetTag() == tag) return i;
  return -1;
}

void IPopupMenu::CheckItem(int index, bool checked)
{
  if (Item* item = GetItem(index)) item->SetChecked(checked);
}

// An index outside the menu matches nothing and so unchecks every item.
void IPopupMenu::CheckItemAlone(int index)
{
  for (int i = 0; i < NItems(); ++i)
    mItems[static_cast<size_t>(i)]->SetChecked(i == index);
}

bool IPopupMenu::IsItemChecked(int index) const
{
  const Item* item = GetItem(index);
  return item && item->GetChecked();
}

void IPopupMenu::ExecFunction()
{
  // A copy: the function may replace itself or rebuild this menu while it runs.
  IPopupFunction func = mFunction;
  // Calling an empty std::function would throw, so a menu without one does nothing.
  if (func) func(this);
}

} // namespace iplug::igraphics
