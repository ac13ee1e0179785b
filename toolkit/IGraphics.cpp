/*
 * Owns an editor's controls and turns window events into calls on them, parameter changes into
 * host gestures, and dirty areas into cairo painting. An event goes first to an open text entry or
 * popup menu, otherwise to the topmost control under the mouse. A press captures its control and
 * begins a gesture, which ends at the release or, if the control opened a prompt, when that prompt
 * finishes. Values reach the delegate through SendParameterValueFromUI, which announces the
 * gesture before its first value. Per frame, OnFrame runs animations, IsDirty collects and clears
 * the changed area, and Paint redraws it.
 */
#include "toolkit/IGraphics.h"

#include <cairo.h>

#include <chrono>
#include <cmath>

#include "toolkit/FontFace.h"
#include "toolkit/IControl.h"
#include "toolkit/IGraphicsDelegate.h"
#include "toolkit/IGraphicsWindow.h"
#include "toolkit/IPanelControl.h"
#include "toolkit/IParamInfo.h"
#include "toolkit/IPopupMenu.h"
#include "toolkit/PopupMenuOverlay.h"
#include "toolkit/ResourceRegistry.h"
#include "toolkit/SVGCache.h"
#include "toolkit/TextEntryOverlay.h"

namespace iplug::igraphics
{

// Unusable arguments fall back instead of failing: a width or height of 0 becomes 1, a frame rate
// of 0 becomes 60, and a scale that is NaN, infinite or not positive becomes 1.
IGraphics::IGraphics(IGraphicsDelegate& dlg, int w, int h, int fps, float scale)
    : mDelegate(dlg), mWidth(w > 0 ? w : 1), mHeight(h > 0 ? h : 1), mFPS(fps > 0 ? fps : 60),
      mDrawScale(scale > 0.f && std::isfinite(scale) ? scale : 1.f)
{
  MakeScratchContext();
}

IGraphics::~IGraphics()
{
  // The overlays and the gesture point at controls; they go first.
  mPopup.reset();
  mTextEntry.reset();
  mControls.clear();
  mRefusedControls.clear();
  if (mWindow) mWindow->Close();
  mWindow.reset();
  while (!mLayerStack.empty()) // a layer started and never ended
    EndLayer();
  DestroyScratchContext();
}

void IGraphics::MakeScratchContext() const
{
  DestroyScratchContext();
  mScratchSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  mScratchCr = cairo_create(mScratchSurface);
}

// Resetting both pointers makes a repeated call do nothing, so MakeScratchContext can run this
// first even when no scratch context exists yet.
void IGraphics::DestroyScratchContext() const
{
  if (mScratchCr) cairo_destroy(mScratchCr);
  if (mScratchSurface) cairo_surface_destroy(mScratchSurface);
  mScratchCr = nullptr;
  mScratchSurface = nullptr;
}

void IGraphics::Resize(int w, int h, float scale, bool needsPlatformResize)
{
  // Written as !(scale > 0) so that NaN, which fails every comparison, is refused too; isfinite
  // then catches infinity.
  if (w <= 0 || h <= 0 || !(scale > 0.f) || !std::isfinite(scale)) return;
  if (w == mWidth && h == mHeight && scale == mDrawScale) return;
  mWidth = w;
  mHeight = h;
  mDrawScale = scale;
  // The new size is already stored, so GetBounds gives the new rectangle here. Only the background
  // follows it; the other controls keep their rectangles and are merely redrawn.
  if (mBackground) mBackground->SetTargetAndDrawRECTs(GetBounds());
  SetAllControlsDirty();
  if (mWindow)
    mWindow->OnContextResized(static_cast<int>(std::lround(w * GetTotalScale())),
                              static_cast<int>(std::lround(h * GetTotalScale())), needsPlatformResize);
  // The delegate gets the size at the drawing scale alone, while the window above gets it at the
  // total scale. A width of 333 at scale 1.5 is 499.5, which lround turns into 500.
  mDelegate.EditorResizeFromUI(static_cast<int>(std::lround(w * scale)),
                               static_cast<int>(std::lround(h * scale)), needsPlatformResize);
}

void IGraphics::SetScreenScale(float scale)
{
  if (!(scale > 0.f) || !std::isfinite(scale) || scale == mScreenScale) return;
  mScreenScale = scale;
  SetAllControlsDirty();
  // The delegate is not told here, as its size does not depend on the screen scale, and false asks
  // the window not to resize its platform window.
  if (mWindow)
    mWindow->OnContextResized(static_cast<int>(std::lround(mWidth * GetTotalScale())),
                              static_cast<int>(std::lround(mHeight * GetTotalScale())), false);
}

void IGraphics::SetWindow(std::unique_ptr<IGraphicsWindow> window)
{
  mWindow = std::move(window);
}

void* IGraphics::OpenWindow(void* parent)
{
  void* handle = mWindow ? mWindow->Open(*this, parent) : nullptr;
  // The layout is made once per context. CloseWindow leaves mLaidOut set and the controls in
  // place, so reopening shows the same controls, while OnUIOpen is called each time. Without a
  // window the layout still happens and the handle is null.
  if (!mLaidOut)
  {
    mLaidOut = true;
    mDelegate.LayoutUI(this);
  }
  mDelegate.OnUIOpen();
  SetAllControlsDirty();
  return handle;
}

void IGraphics::CloseWindow()
{
  if (mWindow) mWindow->Close();
}

void IGraphics::HideMouseCursor(bool hide)
{
  if (mWindow) mWindow->HideMouseCursor(hide);
}

IControl* IGraphics::AttachControl(IControl* pControl, int tag)
{
  if (!pControl) return nullptr;
  if (tag != kNoTag && GetControlWithTag(tag))
  {
    // Ownership passes to the context even when the tag is taken. The refused control is kept
    // until the context dies, so the caller's pointer stays valid, but it gets no context, hooks
    // or events.
    mRefusedControls.emplace_back(pControl);
    return nullptr;
  }
  mControls.emplace_back(pControl);
  // The context and tag are set before the hooks, which may look up the context, delegate and
  // parameters. OnInit, OnResize and OnAttached must run in this order.
  pControl->mGraphics = this;
  pControl->mTag = tag;
  pControl->OnInit();
  pControl->OnResize();
  pControl->OnAttached();
  pControl->SetDirty(false);
  return pControl;
}

IControl* IGraphics::AttachPanelBackground(const IPattern& pattern)
{
  auto* panel = new IPanelControl(GetBounds(), pattern);
  panel->SetIgnoreMouse(true);
  panel->mGraphics = this;
  // The front of the list is painted first and searched last by GetMouseControl, which puts the
  // panel beneath the others. The insertion moves every control attached earlier up by one index:
  // the old GetControl(0) becomes GetControl(1).
  mControls.insert(mControls.begin(), std::unique_ptr<IControl>(panel));
  mBackground = panel;
  panel->OnInit();
  panel->OnResize();
  panel->OnAttached();
  panel->SetDirty(false);
  return panel;
}

IControl* IGraphics::GetControl(int idx) const
{
  return idx >= 0 && idx < NControls() ? mControls[static_cast<size_t>(idx)].get() : nullptr;
}

IControl* IGraphics::GetControlWithTag(int tag) const
{
  if (tag == kNoTag) return nullptr;
  for (const auto& c : mControls)
    if (c->GetTag() == tag) return c.get();
  return nullptr;
}

void IGraphics::ForAllControls(const std::function<void(IControl&)>& func) const
{
  for (const auto& c : mControls)
    func(*c);
}

void IGraphics::HideControl(int paramIdx, bool hide)
{
  for (const auto& c : mControls)
    if (c->LinkedToParam(paramIdx) >= 0) c->Hide(hide);
}

// Copies the caller's slot value to every slot of the other controls linked to the same parameter.
// SetValueFromDelegate sends nothing back, so two linked controls don't keep updating each other.
void IGraphics::UpdatePeerControls(IControl& caller, int valIdx)
{
  const int paramIdx = caller.GetParamIdx(valIdx);
  if (paramIdx < 0) return;
  const double value = caller.GetValue(valIdx);
  for (const auto& c : mControls)
  {
    if (c.get() == &caller) continue;
    for (int i = 0; i < c->NVals(); ++i)
      if (c->GetParamIdx(i) == paramIdx) c->SetValueFromDelegate(value, i);
  }
}

void IGraphics::SetAllControlsDirty()
{
  for (const auto& c : mControls)
    c->SetDirty(false);
  // The whole editor is added as well, because places that no control covers would otherwise keep
  // their old pixels.
  mOverlayDirty = GetBounds();
}

bool IGraphics::LoadFont(const char* fontID, const char* resourceName)
{
  if (!fontID || !resourceName) return false;
  if (HasFont(fontID)) return true;
  const ResourceRegistry::Bytes bytes = ResourceRegistry::Find(resourceName);
  return bytes && LoadFont(fontID, bytes.data, bytes.size);
}

bool IGraphics::LoadFont(const char* fontID, const void* data, size_t size)
{
  if (!fontID) return false;
  // The first font under an ID stays: a later load with that ID reports success without looking at
  // its data.
  if (HasFont(fontID)) return true;
  std::shared_ptr<FontFace> face = FontFace::FromBytes(data, size);
  if (!face) return false;
  mFonts[fontID] = std::move(face);
  return true;
}

bool IGraphics::HasFont(const char* fontID) const
{
  return fontID && mFonts.count(fontID) != 0;
}

ISVG IGraphics::LoadSVG(const char* resourceName, const char*, float dpi)
{
  return resourceName ? SVGCache::Load(resourceName, dpi) : ISVG();
}

// Menus and prompts.

void IGraphics::CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& anchor, int valIdx)
{
  OpenMenu(control, menu, anchor, valIdx);
}

// Every menu opens here. The control and slot are recorded before the empty check, so an empty
// menu also ends as a dismissal and the control hears of it through OnPopupMenuSelection with
// null. The menu is held by pointer and must outlive its overlay.
void IGraphics::OpenMenu(IControl& control, IPopupMenu& menu, const IRECT& anchor, int valIdx)
{
  if (mPopup) FinishPopup(nullptr, -1); // one menu at a time: the open one counts as dismissed
  if (mGesture.control == &control) mGesture.waitsForPrompt = true;
  mPopupControl = &control;
  mPopupValIdx = valIdx;
  if (menu.NItems() == 0)
  {
    FinishPopup(nullptr, -1);
    return;
  }
  mPopup = std::make_unique<PopupMenuOverlay>(*this, menu, anchor);
  mPopupMenu = &menu;
  mOverlayDirty = mOverlayDirty.Union(mPopup->GetBounds());
}

void IGraphics::PopupChanged(const IRECT& before)
{
  // A closed submenu leaves the area it covered to be repainted.
  mOverlayDirty = mOverlayDirty.Union(before).Union(mPopup->GetBounds());
}

// Closes the menu and reports the choice, or null for a dismissal. The overlay and mPopupControl
// are cleared before the callbacks, so a menu function or selection hook finds no menu open and
// may open another. A gesture kept waiting for this prompt ends last, after the hook has had the
// chance to send its value.
void IGraphics::FinishPopup(IPopupMenu* chosenMenu, int chosenIdx)
{
  if (mPopup) mOverlayDirty = mOverlayDirty.Union(mPopup->GetBounds());
  mPopup.reset();
  IControl* control = mPopupControl;
  const int valIdx = mPopupValIdx;
  mPopupControl = nullptr;
  if (control)
  {
    if (chosenMenu)
    {
      chosenMenu->SetChosenItemIdx(chosenIdx);
      // After the function the toolkit reads nothing from the menu: it may have been rebuilt.
      chosenMenu->ExecFunction();
    }
    control->OnPopupMenuSelection(chosenMenu, valIdx);
  }
  if (mGesture.control && mGesture.control == control && mGesture.waitsForPrompt) EndGesture();
}

void IGraphics::PromptUserInput(IControl& control, const IRECT& bounds, int valIdx)
{
  const IParamInfo* param = control.GetParam(valIdx);
  // A prompt asked for while another is open is ignored, unlike in OpenMenu, where a new menu
  // dismisses the old one.
  if (!param || mPopup || mTextEntry) return;
  if (param->NDisplayTexts() > 0)
  {
    std::string current;
    param->GetDisplay(param->FromNormalized(control.GetValue(valIdx)), false, current);
    // The previous value menu may still be in a selection hook's hands; it lives one prompt longer.
    mRetiredPromptMenu = std::move(mPromptMenu);
    mPromptMenu = std::make_unique<IPopupMenu>(param->GetName());
    for (int i = 0; i < param->NDisplayTexts(); ++i)
    {
      double plain = 0.0;
      const char* text = param->GetDisplayTextAtIdx(i, &plain);
      const int flags = current == text ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags;
      // The tag carries the plain value: a text at 2.0 gets tag 2, which the default
      // OnPopupMenuSelection reads back as the parameter's value. The item whose text equals the
      // current display is checked.
      mPromptMenu->AddItem(text, static_cast<int>(std::lround(plain)), flags);
    }
    OpenMenu(control, *mPromptMenu, bounds, valIdx);
    return;
  }
  std::string current;
  param->GetDisplay(param->FromNormalized(control.GetValue(valIdx)), false, current, false);
  if (mGesture.control == &control) mGesture.waitsForPrompt = true;
  // Text entries share these two fields with the menus; FinishTextEntry reads them to find the
  // control and slot to answer.
  mPopupControl = &control;
  mPopupValIdx = valIdx;
  mTextEntry = std::make_unique<TextEntryOverlay>(bounds, control.GetText(), current);
  mOverlayDirty = mOverlayDirty.Union(bounds);
}

void IGraphics::FinishTextEntry(bool commit)
{
  if (!mTextEntry) return;
  // Copied before the overlay that holds it is destroyed. On cancel the control is not called at
  // all, whereas a dismissed menu does report null.
  const std::string text = mTextEntry->GetString();
  mOverlayDirty = mOverlayDirty.Union(mTextEntry->GetBounds());
  mTextEntry.reset();
  IControl* control = mPopupControl;
  mPopupControl = nullptr;
  if (control && commit) control->OnTextEntryCompletion(text.c_str(), mPopupValIdx);
  if (mGesture.control && mGesture.control == control && mGesture.waitsForPrompt) EndGesture();
}

void IGraphics::PromptForFile(EFileAction action, const std::string& extension, const std::string& folder,
                              const std::string& proposedName, IFileChooser::DoneFunction done)
{
  if (!done) return;
  if (!mFileChooser)
  {
    // Without a chooser the callback runs at once, inside this call, with the empty path that also
    // means a cancelled choice.
    done(std::string());
    return;
  }
  mFileChooser->Choose(action, extension, folder, proposedName, std::move(done));
}

void IGraphics::SetFileChooser(std::unique_ptr<IFileChooser> chooser)
{
  mFileChooser = std::move(chooser);
}

// Events.

void IGraphics::BeginGesture(IControl& control)
{
  // Only one gesture exists at a time, so one still open, perhaps waiting for a prompt, is closed
  // first and its announced parameters get their end call.
  if (mGesture.control) EndGesture();
  mGesture.control = &control;
  mGesture.waitsForPrompt = false;
  mGesture.announced = false;
  mGesture.params.clear();
  for (int i = 0; i < control.NVals(); ++i)
  {
    const int p = control.GetParamIdx(i);
    if (p >= 0 && mDelegate.GetParamInfo(p)) mGesture.params.push_back(p);
  }
}

void IGraphics::AnnounceGestureUnlessPrompted()
{
  if (mGesture.control && !mGesture.waitsForPrompt && mGesture.control->GetGestureAtPress())
    AnnounceGesture();
}

// Tells the host once per gesture, however many values follow. The flag is set before the delegate
// is called, and EndGesture sends end calls only when it is set, so begin and end calls stay
// paired.
void IGraphics::AnnounceGesture()
{
  if (mGesture.announced) return;
  mGesture.announced = true;
  for (int p : mGesture.params)
    mDelegate.BeginInformHostOfParamChangeFromUI(p);
}

void IGraphics::EndGesture()
{
  const std::vector<int> params = std::move(mGesture.params);
  const bool announced = mGesture.announced;
  // The state is cleared before the delegate is called, so a call coming back into the context
  // finds no gesture to end a second time.
  mGesture = GestureState();
  if (!announced) return;
  for (int p : params)
    mDelegate.EndInformHostOfParamChangeFromUI(p);
}

void IGraphics::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  // The begin call must precede the value. For a wheel notch on parameter 3, the host hears
  // begin(3), the value, then end(3); if the notch sends no value it hears nothing. A parameter
  // outside the gesture is sent without any announcement.
  if (mGesture.control &&
      std::find(mGesture.params.begin(), mGesture.params.end(), paramIdx) != mGesture.params.end())
    AnnounceGesture();
  mDelegate.SendParameterValueFromUI(paramIdx, normalizedValue);
}

IControl* IGraphics::GetMouseControl(float x, float y) const
{
  // Searched from the back, since the control painted last lies on top. A disabled control is
  // still returned and so shields those beneath it; callers that act on presses, wheel or keys
  // check IsDisabled themselves.
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
  {
    IControl& c = **it;
    if (!c.IsHidden() && !c.GetIgnoreMouse() && c.GetTargetRECT().Contains(x, y)) return &c;
  }
  return nullptr;
}

void IGraphics::DispatchMouseDown(IControl& c, float x, float y, const IMouseMod& mod)
{
  // A right press returns before capture and gesture begin, so the control gets no drag or release
  // from it. The menu opens at the mouse point for slot 0.
  if (mod.R && c.GetParamIdx() >= 0)
  {
    // Right clicks on parameter controls belong to the context menu; an empty one shows nothing.
    mRetiredPromptMenu = std::move(mContextMenu);
    mContextMenu = std::make_unique<IPopupMenu>();
    c.CreateContextMenu(*mContextMenu);
    if (mContextMenu->NItems() > 0) OpenMenu(c, *mContextMenu, IRECT(x, y, x, y), 0);
    return;
  }
  mCapture = &c;
  BeginGesture(c);
  c.OnMouseDown(x, y, mod);
  AnnounceGestureUnlessPrompted();
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // Stored even when a prompt takes the press, because the next drag measures from here: a press
  // at (10, 10) and a drag to (13, 8) give dX 3 and dY -2.
  mLastX = x;
  mLastY = y;
  if (mTextEntry)
  {
    // A press outside the entry commits its text and is used up by that; it does not also reach
    // the control beneath.
    if (!mTextEntry->GetBounds().Contains(x, y)) FinishTextEntry(true);
    return;
  }
  if (mPopup)
  {
    const IRECT before = mPopup->GetBounds();
    const PopupMenuOverlay::Result r = mPopup->OnMouseDown(x, y);
    // Must come before FinishPopup, as it reads the bounds of the overlay that FinishPopup
    // destroys.
    PopupChanged(before);
    if (r.kind == PopupMenuOverlay::Result::kChosen)
      FinishPopup(r.menu, r.index);
    else if (r.kind == PopupMenuOverlay::Result::kDismissed)
      FinishPopup(nullptr, -1);
    return;
  }
  IControl* c = GetMouseControl(x, y);
  if (c && !c->IsDisabled()) DispatchMouseDown(*c, x, y, mod);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  mLastX = x;
  mLastY = y;
  if (mPopup) mPopup->OnMouseUp();
  if (IControl* c = mCapture)
  {
    mCapture = nullptr;
    c->OnMouseUp(x, y, mod);
  }
  // If the press opened a menu or text entry, the gesture outlives the release; FinishPopup or
  // FinishTextEntry ends it, so a value chosen there still belongs to it.
  if (mGesture.control && !mGesture.waitsForPrompt) EndGesture();
}

void IGraphics::OnMouseDrag(float x, float y, const IMouseMod& mod)
{
  const float dX = x - mLastX;
  const float dY = y - mLastY;
  mLastX = x;
  mLastY = y;
  if (mPopup)
  {
    const IRECT before = mPopup->GetBounds();
    mPopup->OnMouseDrag(x, y);
    PopupChanged(before);
    return;
  }
  if (mCapture && (dX != 0.f || dY != 0.f)) mCapture->OnMouseDrag(x, y, dX, dY, mod);
}

void IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  // While a prompt is open the second click counts as a plain press, so quick clicks in a menu are
  // not lost.
  if (mPopup || mTextEntry)
  {
    OnMouseDown(x, y, mod);
    return;
  }
  mLastX = x;
  mLastY = y;
  IControl* c = GetMouseControl(x, y);
  if (!c || c->IsDisabled()) return;
  if (c->GetMouseDblAsSingleClick())
  {
    DispatchMouseDown(*c, x, y, mod);
    return;
  }
  mCapture = c;
  BeginGesture(*c);
  c->OnMouseDblClick(x, y, mod);
  AnnounceGestureUnlessPrompted();
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float delta)
{
  if (mPopup)
  {
    const IRECT before = mPopup->GetBounds();
    mPopup->OnMouseWheel(x, y, delta);
    PopupChanged(before);
    return;
  }
  // The wheel is ignored during a text entry or while a button holds a control, so it cannot
  // replace the gesture of a running drag.
  if (mTextEntry || mCapture) return;
  IControl* c = GetMouseControl(x, y);
  if (!c || c->IsDisabled()) return;
  // A notch is a gesture only when a value comes of it: one that changes nothing sends nothing.
  BeginGesture(*c);
  c->OnMouseWheel(x, y, mod, delta);
  if (!mGesture.waitsForPrompt) EndGesture();
}

void IGraphics::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  mLastX = x;
  mLastY = y;
  if (mPopup)
  {
    const IRECT before = mPopup->GetBounds();
    mPopup->OnMouseOver(x, y);
    PopupChanged(before);
    return;
  }
  if (!mEnableMouseOver) return;
  IControl* c = GetMouseControl(x, y);
  if (c != mMouseOver)
  {
    // The old control is left before the new one is entered. While a menu is open this is not
    // reached, so the control under the mouse before it opened keeps its mouse-over state.
    if (mMouseOver) mMouseOver->OnMouseOut();
    mMouseOver = c;
  }
  if (c) c->OnMouseOver(x, y, mod);
}

void IGraphics::OnMouseOut()
{
  if (mMouseOver) mMouseOver->OnMouseOut();
  mMouseOver = nullptr;
}

bool IGraphics::OnKeyDown(float x, float y, const IKeyPress& key)
{
  if (mTextEntry)
  {
    const TextEntryOverlay::EKeyResult r = mTextEntry->OnKeyDown(key);
    mOverlayDirty = mOverlayDirty.Union(mTextEntry->GetBounds());
    // Anything but kHandled closes the entry, and only kCommit passes the text on. Every key is
    // reported as handled, so none reaches a control while typing.
    if (r != TextEntryOverlay::EKeyResult::kHandled)
      FinishTextEntry(r == TextEntryOverlay::EKeyResult::kCommit);
    return true;
  }
  if (mPopup)
  {
    if (key.mKey == IKeyPress::kEscape)
    {
      FinishPopup(nullptr, -1);
      return true;
    }
    const IRECT before = mPopup->GetBounds();
    const PopupMenuOverlay::Result r = mPopup->OnKeyDown(key);
    PopupChanged(before);
    if (r.kind == PopupMenuOverlay::Result::kChosen) FinishPopup(r.menu, r.index);
    return true;
  }
  IControl* c = GetMouseControl(x, y);
  return c && !c->IsDisabled() && c->OnKeyDown(x, y, key);
}

bool IGraphics::OnKeyUp(float x, float y, const IKeyPress& key)
{
  if (mTextEntry || mPopup) return true;
  IControl* c = GetMouseControl(x, y);
  return c && !c->IsDisabled() && c->OnKeyUp(x, y, key);
}

// Frames.

void IGraphics::OnFrame()
{
  for (const auto& c : mControls)
    if (c->GetAnimationFunction()) c->Animate();
}

// Reading the area also clears it: a second call with nothing changed in between returns false.
// The caller must therefore paint the area it receives. Hidden controls count too, so that the
// place a control vanished from is repainted.
bool IGraphics::IsDirty(IRECT& area)
{
  IRECT dirty = mOverlayDirty;
  mOverlayDirty = IRECT();
  for (const auto& c : mControls)
  {
    if (!c->IsDirty()) continue;
    dirty = dirty.Union(c->GetRECT());
    c->ClearDirty();
  }
  area = dirty.Intersect(GetBounds());
  return area.HasArea();
}

void IGraphics::PreparePaintContext(cairo_t* cr, const IRECT& clip) const
{
  const double s = GetTotalScale();
  // Scaling comes first so that the clip is given in editor pixels: at total scale 2, a clip from
  // 10 to 20 spans 20 to 40 in the window's units.
  cairo_scale(cr, s, s);
  cairo_rectangle(cr, clip.L, clip.T, clip.W(), clip.H());
  cairo_clip(cr);
}

struct IGraphics::PaintTarget
{
  cairo_surface_t* surface = nullptr;
  cairo_matrix_t matrix{}; // the window's own, before the editor's scale
};

// Cairo errors are permanent for a context, so drawing goes on in a new one on the same surface,
// with the same matrix and clip. The area is not cleared again, which keeps the controls already
// drawn. False means that the surface itself failed or no working context could be made. The
// caller destroys owned after the frame.
bool IGraphics::ReplaceBrokenPaintContext(const PaintTarget& target, cairo_t*& owned, const IRECT& clip)
{
  // A context in an error state has forgotten its surface: the target was taken before drawing.
  if (cairo_surface_status(target.surface) != CAIRO_STATUS_SUCCESS) return false;
  cairo_t* fresh = cairo_create(target.surface);
  if (owned) cairo_destroy(owned);
  owned = fresh;
  mCr = fresh;
  if (cairo_status(fresh) != CAIRO_STATUS_SUCCESS) return false;
  cairo_set_matrix(fresh, &target.matrix);
  PreparePaintContext(fresh, clip);
  return true;
}

void IGraphics::Paint(cairo_t* cr, const IRECT& area)
{
  if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return;
  PaintTarget target;
  target.surface = cairo_get_target(cr);
  cairo_get_matrix(cr, &target.matrix);
  mCr = cr;
  cairo_t* owned = nullptr;
  cairo_save(cr);
  const IRECT clip = area.GetPixelAligned();
  PreparePaintContext(cr, clip);
  // What lies under transparent controls is the editor's own ground, not an older frame.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // One control's fault costs that control's drawing, not the rest of the frame.
  const auto usable = [&]
  { return cairo_status(mCr) == CAIRO_STATUS_SUCCESS || ReplaceBrokenPaintContext(target, owned, clip); };
  for (const auto& c : mControls)
  {
    if (c->IsHidden() || !c->GetRECT().Intersects(clip)) continue;
    // Checked before the save, so that save and restore act on the same working context. A control
    // that breaks the context is noticed here, ahead of the next one.
    if (!usable()) break;
    cairo_save(mCr);
    PathClear();
    c->Draw(*this);
    cairo_restore(mCr);
  }
  // The prompts are drawn after all controls and so cover them.
  if (mPopup && usable()) mPopup->Draw(*this);
  if (mTextEntry && usable()) mTextEntry->Draw(*this);
  cairo_restore(cr);
  if (owned) cairo_destroy(owned);
  mCr = nullptr;
}

double IGraphics::GetNowMs() const
{
  if (mClock) return mClock();
  using namespace std::chrono;
  // A steady clock does not jump when the system time is changed. Its starting point is arbitrary,
  // so only differences between two readings mean anything.
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace iplug::igraphics
