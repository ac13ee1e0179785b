#pragma once
#include <memory>
#include <vector>

#include "framework/EParamSource.h"
#include "framework/IMidiMsg.h"
#include "framework/IParam.h"

namespace iplug
{

// The lowest base of the plug-in object: it owns the parameters and the editor's size limits, and
// declares the hooks through which values, MIDI and messages pass between the plug-in and its editor.
// The editor itself is attached by a derived delegate; without one, the hooks that would reach
// controls only reach the plug-in's own editor-side hook.
class IEditorDelegate
{
public:
  explicit IEditorDelegate(int nParams);
  virtual ~IEditorDelegate();

  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;

  int NParams() const { return static_cast<int>(mParams.size()); }
  // Null for an index outside the list.
  IParam* GetParam(int paramIdx);
  const IParam* GetParam(int paramIdx) const;

  // Opens the editor inside the parent window; returns the editor's native window or null.
  virtual void* OpenWindow(void* parent);
  virtual void CloseWindow();
  virtual void OnParentWindowResize(int width, int height) {}
  virtual void OnUIOpen();
  virtual void OnUIClose() {}

  // The plug-in's main parameter hook; the three-argument form is what the framework calls.
  virtual void OnParamChange(int paramIdx) {}
  virtual void OnParamChange(int paramIdx, EParamSource source, int sampleOffset = -1)
  {
    OnParamChange(paramIdx);
  }
  // The plug-in's editor-side hook.
  virtual void OnParamChangeUI(int paramIdx, EParamSource source) {}
  // Every parameter's two hooks once, in index order.
  virtual void OnParamReset(EParamSource source);

  virtual void OnMidiMsgUI(const IMidiMsg& msg) {}
  virtual void OnSysexMsgUI(const ISysEx& msg) {}
  virtual bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* pData) { return false; }
  // After a state load: every parameter's value goes to the editor.
  virtual void OnRestoreState() { OnUIOpen(); }
  virtual bool OnKeyDown(int key) { return false; }
  virtual bool OnKeyUp(int key) { return false; }

  virtual void SendControlValueFromDelegate(int ctrlTag, double normalizedValue) {}
  virtual void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize = 0,
                                          const void* pData = nullptr)
  {
  }
  virtual void SendArbitraryMsgFromDelegate(int msgTag, int dataSize = 0, const void* pData = nullptr);
  virtual void SendMidiMsgFromDelegate(const IMidiMsg& msg);
  virtual void SendSysexMsgFromDelegate(const ISysEx& msg);
  virtual void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized);

  // From the editor towards the plug-in; the API base implements them.
  virtual void BeginInformHostOfParamChangeFromUI(int paramIdx) = 0;
  virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue) = 0;
  virtual void EndInformHostOfParamChangeFromUI(int paramIdx) = 0;
  virtual bool EditorResizeFromUI(int viewWidth, int viewHeight, bool needsPlatformResize) = 0;
  virtual void SendMidiMsgFromUI(const IMidiMsg& msg) = 0;
  virtual void SendSysexMsgFromUI(const ISysEx& msg) = 0;

  // Clamps into the size limits; true when they were already inside.
  virtual bool ConstrainEditorResize(int& width, int& height) const;
  // The sizes (editor pixels) the editor's layout gives itself at its next opening or change, whatever
  // the host set meanwhile; a host scale must fit each of them. By default the size it has.
  struct EditorSize
  {
    int width = 0;
    int height = 0;
  };
  virtual std::vector<EditorSize> GetOwnEditorSizes() const { return {{mEditorWidth, mEditorHeight}}; }
  virtual void SetScreenScale(float scale) {}

  int GetEditorWidth() const { return mEditorWidth; }
  int GetEditorHeight() const { return mEditorHeight; }
  void SetEditorSize(int width, int height);
  // Each pair is stored sorted, the smaller as the minimum.
  void SetSizeConstraints(int widthLo, int widthHi, int heightLo, int heightHi);
  int GetMinWidth() const { return mMinWidth; }
  int GetMaxWidth() const { return mMaxWidth; }
  int GetMinHeight() const { return mMinHeight; }
  int GetMaxHeight() const { return mMaxHeight; }

  // True while an editor exists; derived delegates that attach one override it.
  virtual bool HasEditor() const { return false; }

private:
  std::vector<std::unique_ptr<IParam>> mParams;
  int mEditorWidth = 0;
  int mEditorHeight = 0;
  int mMinWidth = 10;
  int mMaxWidth = 100000;
  int mMinHeight = 10;
  int mMaxHeight = 100000;
};

} // namespace iplug
