/*
 * Checks the graphics context: its list of controls, partial redraws, resizing, popup menus, file
 * prompts, text measuring and SVG loading. Tests attach small controls to a headless editor, send
 * input through ed.g() and read the outcome from pixels, from the delegate's call list or from the
 * counters in BoxControl. RenderAll paints the editor, while Frame paints what is dirty and
 * returns whether there was anything to paint. SVGCache is shared by the whole process and keyed
 * by name, so each test's images need names of their own.
 */
#include <gtest/gtest.h>

#include <thread>

#include "TestSupport.h"
#include "toolkit/IControl.h"
#include "toolkit/IPopupMenu.h"
#include "toolkit/PopupMenuOverlay.h"
#include "toolkit/SVGCache.h"

using namespace toolkit_test;

namespace
{

// Fills its bounds with one colour; counts draws and remembers the last menu hook.
class BoxControl : public IControl
{
public:
  BoxControl(const IRECT& r, IColor c, int param = kNoParameter) : IControl(r, param), mColor(c) {}
  void Draw(IGraphics& g) override
  {
    ++mDraws;
    g.FillRect(mColor, GetRECT());
  }
  void OnPopupMenuSelection(IPopupMenu* menu, int valIdx) override
  {
    ++mSelections;
    mLastMenu = menu;
    // The index is read during the hook, since the menu may change later. -2 stands for a null
    // menu and so differs from the -1 of a menu with no chosen item.
    mChosenAtHook = menu ? menu->GetChosenItemIdx() : -2;
  }
  IColor mColor;
  int mDraws = 0;
  int mSelections = 0;
  IPopupMenu* mLastMenu = nullptr;
  int mChosenAtHook = -2;
};

TEST(GraphicsContextTest, AttachOrderTagsAndHideByParameter)
{
  HeadlessEditor ed;
  const int p = ed.delegate.AddParam(std::make_unique<FakeParam>("Gain", 0, 1, 0.5));
  auto* a = new BoxControl({0, 0, 10, 10}, COLOR_RED, p);
  auto* b = new BoxControl({0, 0, 10, 10}, COLOR_GREEN, p);
  EXPECT_EQ(ed.g().AttachControl(a, 7), a);
  EXPECT_EQ(ed.g().AttachControl(b), b);
  // The tag is already held by the first control, so the call returns null and the list stays at
  // two.
  EXPECT_EQ(ed.g().AttachControl(new BoxControl({}, COLOR_BLUE), 7), nullptr); // taken tag
  EXPECT_EQ(ed.g().NControls(), 2);
  EXPECT_EQ(ed.g().GetControlWithTag(7), a);
  EXPECT_EQ(ed.g().GetControlWithTag(8), nullptr);
  EXPECT_EQ(a->GetUI(), &ed.g());

  // Attach order is drawing order: the later control covers the earlier one.
  ed.window->RenderAll();
  EXPECT_EQ(ed.window->GetPixel(5, 5), COLOR_GREEN);

  // Hiding works by parameter index, so this one call hides both controls linked to p.
  ed.g().HideControl(p, true);
  EXPECT_TRUE(a->IsHidden());
  EXPECT_TRUE(b->IsHidden());
  ed.window->RenderAll();
  EXPECT_EQ(ed.window->GetPixel(5, 5), COLOR_TRANSPARENT);

  // The panel background goes first in the list.
  IControl* bg = ed.g().AttachPanelBackground(COLOR_WHITE);
  // The background is attached last yet takes index 0; otherwise it would be drawn over the
  // controls already there.
  EXPECT_EQ(ed.g().GetControl(0), bg);
  ed.window->RenderAll();
  EXPECT_EQ(ed.window->GetPixel(5, 5), COLOR_WHITE);
}

TEST(GraphicsContextTest, OnlyDirtyAreasAreRedrawn)
{
  HeadlessEditor ed;
  auto* left = new BoxControl({0, 0, 50, 50}, COLOR_RED);
  auto* right = new BoxControl({100, 0, 150, 50}, COLOR_BLUE);
  ed.g().AttachControl(left);
  ed.g().AttachControl(right);
  // Newly attached controls count as dirty, so the first frame has work to do and the second has
  // none.
  EXPECT_TRUE(ed.window->Frame());
  EXPECT_FALSE(ed.window->Frame()); // nothing changed since
  const int leftDraws = left->mDraws;

  right->mColor = COLOR_GREEN;
  right->SetDirty(false);
  IRECT area;
  // IsDirty also fills in the area to repaint, which here is just the rectangle of the marked
  // control.
  EXPECT_TRUE(ed.g().IsDirty(area));
  EXPECT_EQ(area, IRECT(100, 0, 150, 50));
  // Marked again so that the frame below has work even if the query above used up the mark.
  right->SetDirty(false);
  EXPECT_TRUE(ed.window->Frame());
  // The left box lies outside the dirty area, so its Draw must not have run again.
  EXPECT_EQ(left->mDraws, leftDraws);
  EXPECT_EQ(ed.window->GetPixel(120, 20), COLOR_GREEN);

  // A control hidden since the last frame is wiped from where it was.
  right->Hide(true);
  EXPECT_TRUE(ed.window->Frame());
  EXPECT_EQ(ed.window->GetPixel(120, 20), COLOR_TRANSPARENT);
}

TEST(GraphicsContextTest, ResizeOnlyWhenChangedAndTellsTheDelegate)
{
  HeadlessEditor ed(100, 80);
  // Same size and same scale: the delegate must not be told.
  ed.g().Resize(100, 80, 1.f);
  EXPECT_TRUE(ed.delegate.mCalls.empty());
  ed.g().Resize(100, 60, 1.5f);
  ASSERT_EQ(ed.delegate.mCalls.size(), 1u);
  // The delegate hears the size in device pixels: 100 * 1.5 = 150 and 60 * 1.5 = 90.
  EXPECT_EQ(ed.delegate.mCalls[0], "resize 150 90");
  EXPECT_EQ(ed.window->DeviceWidth(), 150);
  ed.g().Resize(0, 60, 1.f); // invalid: ignored
  EXPECT_EQ(ed.g().Width(), 100);
}

TEST(GraphicsContextTest, PopupMenuChoiceRunsFunctionOnceThenControlHookAndLeavesMenuAlone)
{
  HeadlessEditor ed(300, 200);
  auto* button = new BoxControl({10, 10, 60, 30}, COLOR_RED);
  ed.g().AttachControl(button);

  IPopupMenu root;
  int calls = 0;
  int chosenTag = -1;
  root.SetFunction(
      [&](IPopupMenu* m)
      {
        ++calls;
        // The tag must be read before the menu is cleared, because clearing removes the chosen
        // item.
        chosenTag = m->GetChosenItem()->GetTag();
        // As a save action does: rebuild the menu the choice came from.
        m->Clear();
        m->AddItem("Rebuilt", 99);
      });
  root.AddItem("First", 10);
  root.AddSeparator();
  root.AddItem("Second", 20);
  auto* sub = new IPopupMenu();
  sub->AddItem("Deep", 30);
  root.AddItem("More", sub);

  ed.g().CreatePopupMenu(*button, root, button->GetRECT());
  ASSERT_TRUE(ed.g().IsPopupMenuOpen());

  // The menu opens below its anchor; a click on "Second" (item 2) chooses it.
  ed.window->RenderAll();
  // The button ends at y = 30. The separator takes a full row as item 1, so 2.5 rows down is the
  // middle of "Second".
  const float rowY = 30.f + PopupMenuOverlay::kPadding + 2.5f * PopupMenuOverlay::kItemHeight;
  ed.g().OnMouseDown(20.f, rowY, IMouseMod(true));
  ed.g().OnMouseUp(20.f, rowY, IMouseMod(true));

  EXPECT_FALSE(ed.g().IsPopupMenuOpen());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(chosenTag, 20);
  EXPECT_EQ(button->mSelections, 1);
  // The hook runs after the function and gets the caller's own menu, not a copy. By then the
  // function has already rebuilt it.
  EXPECT_EQ(button->mLastMenu, &root);
  ASSERT_EQ(root.NItems(), 1); // the toolkit did not touch the rebuilt menu
  EXPECT_STREQ(root.GetItemText(0), "Rebuilt");
  EXPECT_EQ(root.GetChosenItemIdx(), -1); // as the function's Clear left it
}

TEST(GraphicsContextTest, SubmenuChoiceGoesToTheSubmenuAndOutsideClickDismisses)
{
  HeadlessEditor ed(300, 200);
  auto* button = new BoxControl({10, 10, 60, 30}, COLOR_RED);
  ed.g().AttachControl(button);
  IPopupMenu root;
  IPopupMenu* got = nullptr;
  root.SetFunction([&](IPopupMenu* m) { got = m; });
  auto* sub = new IPopupMenu();
  sub->AddItem("Deep", 30);
  root.AddItem("More", sub); // takes root's function

  ed.g().CreatePopupMenu(*button, root, button->GetRECT());
  const float rowY = 30.f + PopupMenuOverlay::kPadding + 0.5f * PopupMenuOverlay::kItemHeight;
  // A press on an item with a submenu opens that submenu and chooses nothing, so the menu stays
  // open.
  ed.g().OnMouseDown(20.f, rowY, IMouseMod(true)); // opens the submenu beside it
  ASSERT_TRUE(ed.g().IsPopupMenuOpen());
  // Hovering over the parent row must leave the submenu open for the next press.
  ed.g().OnMouseOver(20.f, rowY, IMouseMod());
  ed.g().OnMouseDown(130.f, rowY, IMouseMod(true)); // the submenu's only item, to the right
  // The function is called with the menu that holds the chosen item, so it gets sub although it
  // was set on root.
  EXPECT_EQ(got, sub);
  EXPECT_EQ(button->mLastMenu, sub);
  // The index counts within the submenu, where "Deep" is item 0.
  EXPECT_EQ(button->mChosenAtHook, 0);

  ed.g().CreatePopupMenu(*button, root, button->GetRECT());
  ed.g().OnMouseDown(290.f, 190.f, IMouseMod(true));
  EXPECT_FALSE(ed.g().IsPopupMenuOpen());
  // Dismissal also reaches the hook, with a null menu, which makes it the second selection call.
  EXPECT_EQ(button->mLastMenu, nullptr);
  EXPECT_EQ(button->mSelections, 2);
}

TEST(GraphicsContextTest, LongMenusStayInsideTheEditorInColumns)
{
  HeadlessEditor ed(400, 100);
  // The anchor sits at the bottom right, with no room below it, so the menu has to be moved to
  // fit.
  auto* button = new BoxControl({300, 80, 390, 100}, COLOR_RED);
  ed.g().AttachControl(button);
  IPopupMenu menu;
  for (int i = 0; i < 12; ++i)
    menu.AddItem("Item", i);
  ed.g().CreatePopupMenu(*button, menu, button->GetRECT());
  ed.window->RenderAll();
  // Four rows fit in 100 pixels: three columns, all inside the editor.
  PopupMenuOverlay probe(ed.g(), menu, button->GetRECT());
  // A second overlay with the same menu and anchor gives the same layout, so the positions can be
  // read without reaching into the open one.
  const IRECT last = probe.GetItemRect(0, 11);
  EXPECT_TRUE(ed.g().GetBounds().Contains(probe.GetBounds()));
  EXPECT_GT(last.L, probe.GetItemRect(0, 0).L);
  // With four rows to a column, item 4 starts the second column and so has the same top as item 0.
  EXPECT_EQ(probe.GetItemRect(0, 4).T, probe.GetItemRect(0, 0).T);
}

TEST(GraphicsContextTest, PromptForFileUsesTheChooserOrAnswersEmpty)
{
  HeadlessEditor ed;
  std::string got = "unset";
  ed.g().PromptForFile(EFileAction::Save, "preset", "/tmp", "x", [&](const std::string& p) { got = p; });
  // With no chooser set, the callback still runs, with an empty path, before PromptForFile
  // returns.
  EXPECT_EQ(got, "");

  struct FixedChooser : IFileChooser
  {
    std::string seen;
    void Choose(EFileAction a, const std::string& ext, const std::string& folder, const std::string& name,
                DoneFunction done) override
    {
      seen = (a == EFileAction::Open ? "open " : "save ") + ext + " " + folder + " " + name;
      done(folder + "/chosen." + ext);
    }
  };
  auto chooser = std::make_unique<FixedChooser>();
  // Taken before the move, since the unique_ptr is null afterwards.
  FixedChooser* c = chooser.get();
  ed.g().SetFileChooser(std::move(chooser));
  ed.g().PromptForFile(EFileAction::Open, "syx", "/data", "", [&](const std::string& p) { got = p; });
  // The trailing space comes from the empty file name passed as the last part.
  EXPECT_EQ(c->seen, "open syx /data ");
  EXPECT_EQ(got, "/data/chosen.syx");
}

TEST(GraphicsContextTest, TextIsMeasuredAndAligned)
{
  HeadlessEditor ed(200, 100);
  if (!ed.LoadTestFont()) GTEST_SKIP() << "DejaVu Sans is not installed";
  // The id decides: a font already loaded under it makes the call succeed without the named file.
  EXPECT_TRUE(ed.g().LoadFont(DEFAULT_FONT, "not-registered.ttf")); // already loaded under this id
  EXPECT_FALSE(ed.g().LoadFont("Other", "not-registered.ttf"));
  IRECT missing(0, 0, 10, 10);
  EXPECT_EQ(ed.g().MeasureText(IText(20.f, COLOR_BLACK, "Other"), "MM", missing), 0.f); // never loaded

  const IText style(20.f, COLOR_BLACK, nullptr, EAlign::Near, EVAlign::Top);
  // MeasureText takes the rectangle as the space to align in and replaces it with the box of the
  // text, so each call needs a fresh one.
  IRECT one(0, 0, 200, 100), two(0, 0, 200, 100);
  const float w1 = ed.g().MeasureText(style, "MM", one);
  const float w2 = ed.g().MeasureText(style, "MMMM", two);
  EXPECT_GT(w1, 10.f);
  EXPECT_NEAR(w2, 2.f * w1, 0.5f);
  EXPECT_EQ(one.L, 0.f);
  EXPECT_EQ(one.T, 0.f);
  EXPECT_GT(one.H(), 18.f);

  IRECT centred(0, 0, 200, 100), far(0, 0, 200, 100);
  ed.g().MeasureText(style.WithAlign(EAlign::Center).WithVAlign(EVAlign::Middle), "MM", centred);
  ed.g().MeasureText(style.WithAlign(EAlign::Far).WithVAlign(EVAlign::Bottom), "MM", far);
  // Centred in 200 by 100, the box has its middle at (100, 50), whatever the size of the text.
  EXPECT_NEAR(centred.MW(), 100.f, 0.01f);
  EXPECT_NEAR(centred.MH(), 50.f, 0.01f);
  EXPECT_NEAR(far.R, 200.f, 0.01f);
  EXPECT_NEAR(far.B, 100.f, 0.01f);

  // Drawn right-aligned, the ink lies in the right part only.
  struct TextBox : IControl
  {
    IText t;
    TextBox(const IText& s) : IControl({0, 0, 200, 100}), t(s) {}
    void Draw(IGraphics& g) override { g.DrawText(t, "MM", GetRECT()); }
  };
  ed.g().AttachControl(new TextBox(style.WithAlign(EAlign::Far).WithVAlign(EVAlign::Middle)));
  ed.window->RenderAll();
  // The text should start at 200 - w1. Two pixels of slack keep soft glyph edges out of the left
  // count, and only pixels more than half opaque are counted.
  int inkLeft = 0, inkRight = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      if (ed.window->GetPixel(x, y).A > 128) (x < 200 - w1 - 2 ? inkLeft : inkRight)++;
  EXPECT_EQ(inkLeft, 0);
  EXPECT_GT(inkRight, 20);
}

// A 20 by 10 image, red on the left half and blue on the right, so one pixel from each half shows
// both scale and position.
const char kSquareSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">
<rect x="0" y="0" width="10" height="10" fill="#ff0000"/><rect x="10" y="0" width="10" height="10" fill="#0000ff"/>
</svg>)";

TEST(GraphicsContextTest, SvgFromBytesIsDrawnScaledIntoItsRectangle)
{
  HeadlessEditor ed(100, 100);
  const ISVG svg = SVGCache::LoadFromBytes("test_two_squares.svg", kSquareSvg, sizeof kSquareSvg - 1);
  ASSERT_TRUE(svg.IsValid());
  EXPECT_FLOAT_EQ(svg.W(), 20.f);
  // Broken markup gives an invalid image rather than an exception.
  EXPECT_FALSE(SVGCache::LoadFromBytes("test_broken.svg", "<svg", 4).IsValid());
  EXPECT_TRUE(ed.g().LoadSVG("test_two_squares.svg").IsValid()); // from the cache
  EXPECT_FALSE(ed.g().LoadSVG("test_missing.svg").IsValid());

  struct SvgBox : IControl
  {
    ISVG s;
    IBlend half{EBlend::Default, 0.5f};
    bool blended;
    SvgBox(ISVG svg, const IRECT& r, bool b) : IControl(r), s(std::move(svg)), blended(b) {}
    void Draw(IGraphics& g) override { g.DrawSVG(s, GetRECT(), blended ? &half : nullptr); }
  };
  // The box would allow a scale of 4 across and 10 down. The smaller one is used, so the
  // proportions are kept and the lower part stays empty.
  ed.g().AttachControl(new SvgBox(svg, {0, 0, 80, 100}, false));
  ed.g().AttachControl(new SvgBox(svg, {80, 0, 100, 10}, true)); // at half weight
  ed.window->RenderAll();
  EXPECT_NEAR(ed.window->GetPixel(85, 5).A, 128, 1);
  // Half weight shows only in the alpha, about 128. The red stays 255, so GetPixel gives colours
  // that are not multiplied by alpha.
  EXPECT_EQ(ed.window->GetPixel(85, 5).R, 255);
  // Scale 4 (80 / 20), anchored top-left: red 0..40, blue 40..80, nothing below 40.
  EXPECT_EQ(ed.window->GetPixel(20, 20), COLOR_RED);
  EXPECT_EQ(ed.window->GetPixel(60, 20), COLOR_BLUE);
  EXPECT_EQ(ed.window->GetPixel(60, 60), COLOR_TRANSPARENT);
}

TEST(GraphicsContextTest, SvgCacheParsesOnceForTwoThreads)
{
  const std::string name = "test_threads.svg";
  ISVG a, b;
  // Each thread writes to its own ISVG, so the cache is all they share. Both joins must come
  // before a and b are read.
  std::thread t1([&] { a = SVGCache::LoadFromBytes(name, kSquareSvg, sizeof kSquareSvg - 1); });
  std::thread t2([&] { b = SVGCache::LoadFromBytes(name, kSquareSvg, sizeof kSquareSvg - 1); });
  t1.join();
  t2.join();
  ASSERT_TRUE(a.IsValid());
  // The same document pointer in both shows that the second caller got the first one's result,
  // whichever thread came first.
  EXPECT_EQ(a.mDoc, b.mDoc);
  EXPECT_TRUE(SVGCache::Contains(name));
}

} // namespace
