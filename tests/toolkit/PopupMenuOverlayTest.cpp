// The menu overlay's title row, its scrolling when not even columns fit, and its keys.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "toolkit/IControl.h"
#include "toolkit/IPopupMenu.h"
#include "toolkit/PopupMenuOverlay.h"

using namespace toolkit_test;

namespace
{

IKeyPress Press(IKeyPress::EKey k)
{
  IKeyPress key;
  key.mKey = k;
  return key;
}

TEST(PopupMenuOverlayTest, TitleRowStandsAboveTheItemsOfTheOpenedMenuOnly)
{
  HeadlessEditor ed(400, 300);
  IPopupMenu menu("Filter Type");
  auto* sub = new IPopupMenu("Not shown");
  sub->AddItem("inner", 0);
  menu.AddItem("LP", 0);
  menu.AddItem("More", sub);
  PopupMenuOverlay overlay(ed.g(), menu, IRECT(10, 10, 60, 30));
  const IRECT title = overlay.GetTitleRect();
  ASSERT_TRUE(title.HasArea());
  EXPECT_EQ(title.T, 30.f + PopupMenuOverlay::kPadding);
  EXPECT_EQ(overlay.GetItemRect(0, 0).T, title.B);
  // A press on the title chooses nothing and keeps the menu open.
  EXPECT_EQ(overlay.OnMouseDown(title.MW(), title.MH()).kind, PopupMenuOverlay::Result::kNone);
  // The submenu's own title is not drawn: its first item is at its top.
  const IRECT more = overlay.GetItemRect(0, 1);
  overlay.OnMouseOver(more.MW(), more.MH());
  ASSERT_EQ(overlay.NPanels(), 2);
  EXPECT_EQ(overlay.GetItemRect(1, 0).T, more.T);

  IPopupMenu untitled;
  untitled.AddItem("a", 0);
  PopupMenuOverlay plain(ed.g(), untitled, IRECT(10, 10, 60, 30));
  EXPECT_FALSE(plain.GetTitleRect().HasArea());
  EXPECT_EQ(plain.GetItemRect(0, 0).T, 30.f + PopupMenuOverlay::kPadding);
}

TEST(PopupMenuOverlayTest, MenuBeyondTheColumnsScrollsWithinItsEndsAndKeysSkipWhatCannotBeChosen)
{
  HeadlessEditor ed(200, 108); // five rows, two columns of 82 pixels: ten items fit
  IPopupMenu fits;
  for (int i = 0; i < 10; ++i)
    fits.AddItem("x", i);
  EXPECT_FALSE(PopupMenuOverlay(ed.g(), fits, IRECT()).Scrolls(0));

  IPopupMenu menu;
  for (int i = 0; i < 40; ++i)
    menu.AddItem(("item " + std::to_string(i)).c_str(), i,
                 i == 1 ? IPopupMenu::Item::kDisabled : IPopupMenu::Item::kNoFlags);
  menu.AddItem("sub", new IPopupMenu());
  menu.GetItem(40)->GetSubmenu()->AddItem("inner", 7);
  menu.AddSeparator();
  PopupMenuOverlay overlay(ed.g(), menu, IRECT());
  ASSERT_TRUE(overlay.Scrolls(0));
  ASSERT_EQ(overlay.GetVisibleRows(0), 5);
  EXPECT_TRUE(ed.g().GetBounds().Contains(overlay.GetBounds()));
  const IRECT row0 = overlay.GetItemRect(0, 0);

  // The wheel: clamped at the top, three rows a notch, clamped at the bottom.
  overlay.OnMouseWheel(row0.MW(), row0.MH(), 2.f);
  EXPECT_EQ(overlay.GetFirstVisibleItem(0), 0);
  overlay.OnMouseWheel(row0.MW(), row0.MH(), -2.f);
  EXPECT_EQ(overlay.GetFirstVisibleItem(0), 6);
  EXPECT_FALSE(overlay.GetItemRect(0, 5).HasArea()) << "scrolled out of view";
  EXPECT_EQ(overlay.GetItemRect(0, 6), row0);
  overlay.OnMouseWheel(row0.MW(), row0.MH(), -100.f);
  EXPECT_EQ(overlay.GetFirstVisibleItem(0), 42 - 5);

  // Keys: Home, then Down passes over the disabled item; End stops at the submenu, not on the
  // separator; Right opens it with its first item highlighted, Left closes it again.
  overlay.OnKeyDown(Press(IKeyPress::kHome));
  EXPECT_EQ(overlay.GetFirstVisibleItem(0), 0);
  overlay.OnKeyDown(Press(IKeyPress::kDown));
  PopupMenuOverlay::Result r = overlay.OnKeyDown(Press(IKeyPress::kEnter));
  EXPECT_EQ(r.kind, PopupMenuOverlay::Result::kChosen);
  EXPECT_EQ(r.index, 2);
  overlay.OnKeyDown(Press(IKeyPress::kEnd));
  overlay.OnKeyDown(Press(IKeyPress::kRight));
  ASSERT_EQ(overlay.NPanels(), 2);
  overlay.OnKeyDown(Press(IKeyPress::kLeft));
  EXPECT_EQ(overlay.NPanels(), 1);
  overlay.OnKeyDown(Press(IKeyPress::kEnter));
  ASSERT_EQ(overlay.NPanels(), 2);
  r = overlay.OnKeyDown(Press(IKeyPress::kEnter));
  EXPECT_EQ(r.kind, PopupMenuOverlay::Result::kChosen);
  EXPECT_EQ(r.menu, menu.GetItem(40)->GetSubmenu());
  EXPECT_EQ(r.index, 0);

  // The thumb dragged past the track's end shows the last rows; a press above it turns a page up.
  PopupMenuOverlay dragged(ed.g(), menu, IRECT());
  const IRECT thumb = dragged.GetScrollThumb(0);
  ASSERT_TRUE(thumb.HasArea());
  EXPECT_EQ(dragged.OnMouseDown(thumb.MW(), thumb.MH()).kind, PopupMenuOverlay::Result::kNone);
  dragged.OnMouseDrag(thumb.MW(), thumb.MH() + 500.f);
  dragged.OnMouseUp();
  EXPECT_EQ(dragged.GetFirstVisibleItem(0), 42 - 5);
  dragged.OnMouseDown(thumb.MW(), dragged.GetScrollTrack(0).T + 1.f);
  EXPECT_EQ(dragged.GetFirstVisibleItem(0), 42 - 10);
  dragged.OnMouseDrag(thumb.MW(), 0.f); // no thumb held: only a hover
  EXPECT_EQ(dragged.GetFirstVisibleItem(0), 42 - 10);
}

} // namespace
