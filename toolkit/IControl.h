#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "toolkit/IGraphicsTypes.h"
#include "toolkit/IMouseMod.h"
#include "toolkit/IRECT.h"
#include "toolkit/IText.h"

namespace iplug
{
struct IMidiMsg;
}

namespace iplug::igraphics
{

class IGraphics;
class IGraphicsDelegate;
class IParamInfo;

// The base of every control: bounds, value slots (each a normalised value, optionally linked to a
// parameter), an action, flags and the event hooks. A control belongs to its context once attached;
// unattached controls work too (nothing is sent and no context is used).
class IControl
{
public:
  explicit IControl(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction action = nullptr);
  IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction action = nullptr);
  virtual ~IControl();
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // Hooks, in the toolkit's order. Coordinates are editor pixels.
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod) {}
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod) {}
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {}
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod) {}
  virtual void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta) {}
  // Called on every mouse move over the control; the default sets the mouse-over flag.
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  virtual void OnMouseOut();
  // The bounds changed (and at attachment).
  virtual void OnResize() {}
  // Attached: the context, delegate and parameters are reachable. OnAttached follows.
  virtual void OnInit() {}
  virtual void OnAttached() {}
  virtual void OnMidi(const IMidiMsg& msg) {}
  // After a popup menu that this control opened: the menu that holds the chosen item, or null when it
  // was dismissed. The default takes the chosen item's tag as the plain value of the slot's parameter.
  virtual void OnPopupMenuSelection(IPopupMenu* pSelectedMenu, int valIdx);
  virtual void Draw(IGraphics& g) = 0;
  // A value from the plug-in: stored and redrawn, nothing is sent back.
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  virtual void Hide(bool hide);
  virtual void SetDisabled(bool disable);
  // Marks the control for redraw. With triggerAction (a user change) the values of the slot (or of
  // every slot for kNoValIdx) go to the plug-in, peer controls follow, and the action runs.
  virtual void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);

  // Further hooks.
  // A text entry this control asked for ended with this text. The default reads it as the slot's
  // parameter value.
  virtual void OnTextEntryCompletion(const char* text, int valIdx);
  // Keys at the mouse position; true when handled.
  virtual bool OnKeyDown(float x, float y, const IKeyPress& key) { return false; }
  virtual bool OnKeyUp(float x, float y, const IKeyPress& key) { return false; }
  // The right-click menu of a parameter control; empty by default, and an empty menu is not shown.
  virtual void CreateContextMenu(IPopupMenu& menu) {}
  // A message from the plug-in addressed to this control's tag; the data is only valid during the call.
  virtual void OnMsgFromDelegate(int msgTag, int dataSize, const void* pData) {}
  virtual void OnEndAnimation();

  // Geometry. The target rectangle is where the mouse hits; it follows SetTargetAndDrawRECTs.
  const IRECT& GetRECT() const { return mRECT; }
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  void SetRECT(const IRECT& r) { mRECT = r; }
  void SetTargetRECT(const IRECT& r) { mTargetRECT = r; }
  // Both rectangles, then OnResize and a redraw.
  void SetTargetAndDrawRECTs(const IRECT& r);

  // Values.
  int NVals() const { return static_cast<int>(mVals.size()); }
  int GetParamIdx(int valIdx = 0) const;
  void SetParamIdx(int paramIdx, int valIdx = 0);
  // The slot linked to the parameter, or -1.
  int LinkedToParam(int paramIdx) const;
  // The slot's parameter; null without one, or while not attached.
  const IParamInfo* GetParam(int valIdx = 0) const;
  double GetValue(int valIdx = 0) const;
  // Clamped to 0..1; a non-finite value is ignored.
  void SetValue(double value, int valIdx = 0);
  // The parameter's default, as a user change (sent).
  void SetValueToDefault(int valIdx = kNoValIdx);
  // A value the user picked through a prompt: when it differs, stored, redrawn and sent.
  void SetValueFromUserInput(double value, int valIdx = 0);

  int GetTag() const { return mTag; }
  bool IsHidden() const { return mHide; }
  bool IsDisabled() const { return mDisabled; }
  bool IsDirty() const { return mDirty; }
  void ClearDirty() { mDirty = false; }
  bool GetMouseIsOver() const { return mMouseIsOver; }

  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  bool GetIgnoreMouse() const { return mIgnoreMouse; }
  void SetMouseDblAsSingleClick(bool single) { mDblAsSingleClick = single; }
  bool GetMouseDblAsSingleClick() const { return mDblAsSingleClick; }
  void SetWantsMidi(bool wants) { mWantsMidi = wants; }
  bool GetWantsMidi() const { return mWantsMidi; }
  // Whether a press tells the host of a gesture at once, as a knob being touched does (the default),
  // or only once a value comes of it, for controls where a press alone changes nothing.
  void SetGestureAtPress(bool atPress) { mGestureAtPress = atPress; }
  bool GetGestureAtPress() const { return mGestureAtPress; }
  void SetPromptsDisabled(bool disabled) { mPromptsDisabled = disabled; }
  bool GetPromptsDisabled() const { return mPromptsDisabled; }

  void SetActionFunction(IActionFunction action) { mActionFunc = std::move(action); }
  const IActionFunction& GetActionFunction() const { return mActionFunc; }

  const IText& GetText() const { return mText; }
  virtual void SetText(const IText& text)
  {
    mText = text;
    SetDirty(false);
  }

  // Asks the context for a value menu (parameters with display texts) or a text entry; nothing
  // without a parameter, while prompts are disabled or when not attached.
  void PromptUserInput(const IRECT& bounds, int valIdx = 0);
  void PromptUserInput(int valIdx = 0) { PromptUserInput(mRECT, valIdx); }

  // Animation: func runs once per frame; progress is the time since the start over the duration
  // (it passes 1; the function ends the animation with OnEndAnimation).
  void SetAnimation(IAnimationFunction func, double durationMs);
  const IAnimationFunction& GetAnimationFunction() const { return mAnimationFunc; }
  double GetAnimationProgress() const;
  void Animate();

  IGraphics* GetUI() const { return mGraphics; }
  IGraphicsDelegate* GetDelegate() const;

private:
  friend class IGraphics;
  struct ValueSlot
  {
    int paramIdx = kNoParameter;
    double value = 0.0;
  };

  void SendSlotToPlugin(int valIdx);

  IGraphics* mGraphics = nullptr;
  IRECT mRECT;
  IRECT mTargetRECT;
  std::vector<ValueSlot> mVals;
  IActionFunction mActionFunc;
  IAnimationFunction mAnimationFunc;
  double mAnimationStartMs = 0.0;
  double mAnimationDurationMs = 0.0;
  int mTag = kNoTag;
  bool mHide = false;
  bool mDisabled = false;
  bool mDirty = true;
  bool mIgnoreMouse = false;
  bool mDblAsSingleClick = false;
  bool mWantsMidi = false;
  bool mPromptsDisabled = false;
  bool mGestureAtPress = true;

protected:
  bool mMouseIsOver = false;
  IText mText;
};

} // namespace iplug::igraphics
