#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/IBlend.h"
#include "toolkit/IColor.h"
#include "toolkit/IFileChooser.h"
#include "toolkit/IGraphicsTypes.h"
#include "toolkit/ILayer.h"
#include "toolkit/IMouseMod.h"
#include "toolkit/IPattern.h"
#include "toolkit/IRECT.h"
#include "toolkit/ISVG.h"
#include "toolkit/IText.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace iplug::igraphics
{

class FontFace;
class IControl;
class IGraphicsDelegate;
class IGraphicsWindow;
class IPopupMenu;
class PopupMenuOverlay;
class TextEntryOverlay;

enum class EFillRule
{
  Winding,
  EvenOdd
};

enum class ELineCap
{
  Butt,
  Round,
  Square
};

enum class ELineJoin
{
  Miter,
  Round,
  Bevel
};

struct IFillOptions
{
  EFillRule mFillRule = EFillRule::Winding;
  bool mPreserve = false; // keep the path for a further fill or stroke
};

struct IStrokeOptions
{
  float mMiterLimit = 10.f;
  ELineCap mCapOption = ELineCap::Butt;
  ELineJoin mJoinOption = ELineJoin::Miter;
  bool mPreserve = false;
  std::vector<float> mDash; // on and off lengths; empty for a solid line
};

// The editor's graphics context: its size and scales, the controls (owned, in attach order, which is
// drawing order), fonts and images, popup menus and prompts drawn inside the editor, event dispatch,
// and the drawing calls the controls use, on cairo. Main thread only. Angles are degrees, 0 at
// 12 o'clock, clockwise; coordinates are editor pixels.
class IGraphics
{
public:
  IGraphics(IGraphicsDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IGraphicsDelegate& GetDelegate() const { return mDelegate; }

  // Size and scale.
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }
  IRECT GetBounds() const { return IRECT(0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight)); }
  float GetDrawScale() const { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  // Device pixels per editor pixel.
  float GetTotalScale() const { return mDrawScale * mScreenScale; }
  // Nothing when unchanged or invalid; otherwise every control is redrawn, the window follows and the
  // delegate is told (EditorResizeFromUI with the size times the draw scale, rounded).
  void Resize(int w, int h, float scale, bool needsPlatformResize = true);
  void SetScreenScale(float scale);

  // Window.
  void SetWindow(std::unique_ptr<IGraphicsWindow> window);
  IGraphicsWindow* GetWindow() const { return mWindow.get(); }
  // Opens the window; the first opening runs the delegate's layout, then OnUIOpen. Returns the
  // native handle (null without a window).
  void* OpenWindow(void* parent);
  void CloseWindow();
  void HideMouseCursor(bool hide);

  // Controls.
  // Takes ownership. A tag already in use fails: the control is then kept (and freed with the
  // context) but neither listed, drawn nor attached, and null is returned.
  IControl* AttachControl(IControl* pControl, int tag = kNoTag);
  // A panel filling the editor, put first in the list so that it is drawn below everything.
  IControl* AttachPanelBackground(const IPattern& pattern);
  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int idx) const;
  IControl* GetControlWithTag(int tag) const;
  IControl* GetBackgroundControl() const { return mBackground; }
  void ForAllControls(const std::function<void(IControl&)>& func) const;
  // Hides or shows every control linked to the parameter.
  void HideControl(int paramIdx, bool hide);
  // Every other control linked to the same parameter takes this control's value of the slot.
  void UpdatePeerControls(IControl& caller, int valIdx);
  // A control's value on its way to the plug-in, behind the begin of the gesture it belongs to.
  void SendParameterValueFromUI(int paramIdx, double normalizedValue);
  void SetAllControlsDirty();
  void EnableMouseOver(bool enable) { mEnableMouseOver = enable; }
  // Touch input is not offered on this platform; the flag is kept for callers that ask.
  void EnableMultiTouch(bool enable) { mEnableMultiTouch = enable && PlatformSupportsMultiTouch(); }
  bool PlatformSupportsMultiTouch() const { return false; }
  bool GetMouseOverEnabled() const { return mEnableMouseOver; }
  void ReleaseMouseCapture() { mCapture = nullptr; }
  IControl* GetCapturedControl() const { return mCapture; }

  // Fonts and images.
  // The embedded resource's bytes under the font id; true also when the id is already loaded.
  bool LoadFont(const char* fontID, const char* resourceName);
  bool LoadFont(const char* fontID, const void* data, size_t size);
  bool HasFont(const char* fontID) const;
  // Through the process-wide cache (units other than "px" are not used).
  ISVG LoadSVG(const char* resourceName, const char* units = "px", float dpi = 72.f);

  // Menus and prompts, drawn inside the editor. The chosen item's menu runs its function, then the
  // control's OnPopupMenuSelection; a dismissed menu gives the control null. An empty anchor
  // rectangle is a point: the menu opens below it.
  void CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& anchor, int valIdx = 0);
  void PromptUserInput(IControl& control, const IRECT& bounds, int valIdx = 0);
  bool IsPopupMenuOpen() const { return mPopup != nullptr; }
  // The open menu's root, or null.
  const IPopupMenu* GetOpenPopupMenu() const { return mPopup ? mPopupMenu : nullptr; }
  bool IsTextEntryOpen() const { return mTextEntry != nullptr; }
  // The chooser answers through done (an empty path when cancelled, or when no chooser is set).
  void PromptForFile(EFileAction action, const std::string& extension, const std::string& folder,
                     const std::string& proposedName, IFileChooser::DoneFunction done);
  void SetFileChooser(std::unique_ptr<IFileChooser> chooser);

  // Events, in editor pixels (the window converts). Drags compute their deltas from the last position.
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseDrag(float x, float y, const IMouseMod& mod);
  void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta);
  // A move without buttons.
  void OnMouseOver(float x, float y, const IMouseMod& mod);
  // The pointer left the editor.
  void OnMouseOut();
  bool OnKeyDown(float x, float y, const IKeyPress& key);
  bool OnKeyUp(float x, float y, const IKeyPress& key);
  // The last pointer position the context saw (for keys, which arrive without one).
  float GetLastMouseX() const { return mLastX; }
  float GetLastMouseY() const { return mLastY; }
  // The topmost visible control under the point that takes the mouse, or null.
  IControl* GetMouseControl(float x, float y) const;

  // Frames: runs the animations; then the window asks for the dirty area and paints it.
  void OnFrame();
  // The union of everything to redraw since the last call (cleared); false when nothing.
  bool IsDirty(IRECT& area);
  // Draws the area onto cr, whose device is GetTotalScale() times the editor's size.
  void Paint(cairo_t* cr, const IRECT& area);
  // Milliseconds of the frame clock; tests replace the clock.
  double GetNowMs() const;
  void SetClock(std::function<double()> nowMs) { mClock = std::move(nowMs); }

  // Drawing (valid inside Paint). A blend of null draws at full weight.
  void FillRect(const IColor& color, const IRECT& r, const IBlend* blend = nullptr);
  void DrawRect(const IColor& color, const IRECT& r, const IBlend* blend = nullptr, float thickness = 1.f);
  void FillRoundRect(const IColor& color, const IRECT& r, float cornerRadius, const IBlend* blend = nullptr);
  void DrawRoundRect(const IColor& color, const IRECT& r, float cornerRadius, const IBlend* blend = nullptr,
                     float thickness = 1.f);
  void FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr);
  void DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr,
                  float thickness = 1.f);
  void FillEllipse(const IColor& color, const IRECT& r, const IBlend* blend = nullptr);
  // A pie slice from a1 to a2.
  void FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2,
               const IBlend* blend = nullptr);
  void DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2,
               const IBlend* blend = nullptr, float thickness = 1.f);
  void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                    const IBlend* blend = nullptr);
  void DrawTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                    const IBlend* blend = nullptr, float thickness = 1.f);
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr,
                float thickness = 1.f);
  // A line along the angle from radius rMin to rMax around (cx, cy).
  void DrawRadialLine(const IColor& color, float cx, float cy, float angle, float rMin, float rMax,
                      const IBlend* blend = nullptr, float thickness = 1.f);
  void DrawDottedLine(const IColor& color, float x1, float y1, float x2, float y2,
                      const IBlend* blend = nullptr, float thickness = 1.f, float dashLen = 2.f);
  void DrawDottedRect(const IColor& color, const IRECT& r, const IBlend* blend = nullptr,
                      float thickness = 1.f, float dashLen = 2.f);

  // Keeps every later drawing call of the current control's Draw inside r (Paint restores the clip
  // after each control), so that nothing is painted outside the area that its redraws repaint.
  void PathClipRegion(const IRECT& r);

  // Paths: build, then fill or stroke (which clear the path unless asked to preserve it).
  void PathClear();
  void PathMoveTo(float x, float y);
  void PathLineTo(float x, float y);
  void PathClose();
  void PathArc(float cx, float cy, float r, float a1, float a2);
  void PathRect(const IRECT& r);
  void PathRoundRect(const IRECT& r, float cornerRadius);
  void PathCircle(float cx, float cy, float r);
  void PathFill(const IPattern& pattern, const IFillOptions& options = {}, const IBlend* blend = nullptr);
  void PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options = {},
                  const IBlend* blend = nullptr);

  // Text. DrawText aligns the text in the rectangle by the style; MeasureText returns the width and
  // sets bounds to the rectangle the text takes (advance width by the font's ascent plus descent),
  // aligned inside the bounds it was given. A font id that was not loaded draws nothing and
  // measures 0.
  void DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend = nullptr);
  float MeasureText(const IText& text, const char* str, IRECT& bounds) const;

  // The image scaled uniformly to fit the rectangle, anchored at its top-left corner.
  void DrawSVG(const ISVG& svg, const IRECT& bounds, const IBlend* blend = nullptr);

  // Offscreen layers. Between StartLayer and EndLayer every drawing call goes into a new layer over
  // r, at the total scale times scaleFactor; layers nest. CheckLayer is false when the layer is
  // missing, invalidated, or made at another scale or for another size of its control.
  void StartLayer(const IControl* control, const IRECT& r, float scaleFactor = 1.f);
  ILayerPtr EndLayer();
  bool CheckLayer(const ILayerPtr& layer) const;
  // The layer at its own bounds.
  void DrawLayer(const ILayerPtr& layer, const IBlend* blend = nullptr);
  // Part of the layer into dest: the layer's point (bounds.L + srcX, bounds.T + srcY) lands on
  // dest's top-left corner; nothing is drawn outside dest.
  void DrawLayer(const ILayerPtr& layer, const IRECT& dest, float srcX, float srcY,
                 const IBlend* blend = nullptr);

  cairo_t* GetDrawContext() const { return mCr; }

private:
  // A press's gesture. The host hears its begin only once the press is known to be a gesture: when
  // the press opens no prompt, or when a prompt's value arrives; a dismissed prompt sends nothing.
  struct GestureState
  {
    IControl* control = nullptr;
    std::vector<int> params;
    bool waitsForPrompt = false;
    bool announced = false;
  };

  void BeginGesture(IControl& control);
  // Sends the begins once; nothing while the press waits for its prompt, nor for a control whose
  // press alone changes nothing (its first value announces the gesture).
  void AnnounceGestureUnlessPrompted();
  void AnnounceGesture();
  void EndGesture();
  void OpenMenu(IControl& control, IPopupMenu& menu, const IRECT& anchor, int valIdx);
  void FinishPopup(IPopupMenu* chosenMenu, int chosenIdx);
  // After an event changed the open menu that covered before.
  void PopupChanged(const IRECT& before);
  void FinishTextEntry(bool commit);
  void DispatchMouseDown(IControl& control, float x, float y, const IMouseMod& mod);
  void SetSource(const IPattern& pattern, const IBlend* blend) const;
  void SetColor(const IColor& color, const IBlend* blend) const;
  void FillCurrentPath(const IColor& color, const IBlend* blend);
  void StrokeCurrentPath(const IColor& color, const IBlend* blend, float thickness);
  // The cairo context for text: the painting one, else a scratch one for measuring.
  cairo_t* TextContext() const;
  void MakeScratchContext() const;
  void DestroyScratchContext() const;
  // Scales and clips a painting context to the area, in editor pixels.
  void PreparePaintContext(cairo_t* cr, const IRECT& clip) const;
  // After a drawing call left mCr in an error state: a new context on the same surface, made like
  // the first, takes its place for the rest of the frame (owned is the one made last, or null).
  // False when the surface itself cannot be drawn on.
  struct PaintTarget; // the painting context's surface and its own transform
  bool ReplaceBrokenPaintContext(const PaintTarget& target, cairo_t*& owned, const IRECT& clip);
  // False when the text's font is not loaded.
  bool SelectFont(cairo_t* cr, const IText& text) const;

  IGraphicsDelegate& mDelegate;
  int mWidth;
  int mHeight;
  int mFPS;
  float mDrawScale;
  float mScreenScale = 1.f;
  bool mLaidOut = false;

  std::vector<std::unique_ptr<IControl>> mControls;
  std::vector<std::unique_ptr<IControl>> mRefusedControls;
  IControl* mBackground = nullptr;
  std::map<std::string, std::shared_ptr<FontFace>> mFonts;
  std::unique_ptr<IGraphicsWindow> mWindow;
  std::unique_ptr<IFileChooser> mFileChooser;

  bool mEnableMouseOver = false;
  bool mEnableMultiTouch = false;
  IControl* mMouseOver = nullptr;
  IControl* mCapture = nullptr;
  float mLastX = 0.f;
  float mLastY = 0.f;
  GestureState mGesture;

  std::unique_ptr<PopupMenuOverlay> mPopup;
  IControl* mPopupControl = nullptr;
  IPopupMenu* mPopupMenu = nullptr;
  int mPopupValIdx = 0;
  std::unique_ptr<IPopupMenu> mPromptMenu;
  std::unique_ptr<IPopupMenu> mContextMenu;
  std::unique_ptr<IPopupMenu> mRetiredPromptMenu;
  std::unique_ptr<TextEntryOverlay> mTextEntry;
  IRECT mOverlayDirty;

  struct PendingLayer
  {
    cairo_t* outer = nullptr;
    cairo_surface_t* surface = nullptr;
    IRECT bounds;
    float scale = 1.f;
    float scaleFactor = 1.f;
    const IControl* control = nullptr;
  };
  std::vector<PendingLayer> mLayerStack;

  std::function<double()> mClock;
  cairo_t* mCr = nullptr;
  // For measuring outside Paint; remade when it is found in an error state.
  mutable cairo_surface_t* mScratchSurface = nullptr;
  mutable cairo_t* mScratchCr = nullptr;
};

} // namespace iplug::igraphics
