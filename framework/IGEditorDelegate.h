#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "framework/IEditorDelegate.h"
#include "toolkit/IGraphicsDelegate.h"

namespace iplug::igraphics
{

class IGraphics;
class X11Window;
class ParamInfoAdapter;
class ProcessChooserAdapter;

// Binds the editor hooks to the toolkit's graphics context: makes it through the product's
// make-graphics function, fills it through the layout function, opens, closes and sizes it, and
// remembers its size and scale from one opening to the next. A context made without a window of
// its own gets the X11 child window and the desktop's file chooser. Main thread only.
class IGEditorDelegate : public IEditorDelegate, public IGraphicsDelegate
{
public:
  using MakeGraphicsFunction = std::function<IGraphics*()>;
  using LayoutFunction = std::function<void(IGraphics*)>;

  explicit IGEditorDelegate(int nParams);
  ~IGEditorDelegate() override;

  void* OpenWindow(void* parent) override;
  void CloseWindow() override;
  void OnParentWindowResize(int width, int height) override;
  void OnUIOpen() override { IEditorDelegate::OnUIOpen(); }
  // The key is a Unicode code point; 8, 9, 13, 27 and 127 are Backspace, Tab, Enter, Escape, Delete.
  bool OnKeyDown(int key) override;
  bool OnKeyUp(int key) override;

  void SendControlValueFromDelegate(int ctrlTag, double normalizedValue) override;
  void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize = 0,
                                  const void* pData = nullptr) override;
  void SendMidiMsgFromDelegate(const IMidiMsg& msg) override;
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;

  // Also kept while no editor exists, so that the next editor starts at the host's scale.
  void SetScreenScale(float scale) override;
  float GetScreenScale() const { return mScreenScale; }
  bool HasEditor() const override { return mGraphics != nullptr; }

  const IParamInfo* GetParamInfo(int paramIdx) const override;
  // Null when no make-graphics function is installed.
  virtual IGraphics* CreateGraphics();
  void LayoutUI(IGraphics* pGraphics) override;

  IGraphics* GetUI() const { return mGraphics.get(); }

  // The open X11 window's connection descriptor, for the host's fd loop; -1 without one.
  int GetEditorEventFd() const;
  // Handles every pending window event.
  void ProcessEditorEvents();
  // From the idle tick: window events, a frame when one is due, the file chooser's answer.
  void TickEditor();

  void SetMakeGraphicsFunction(MakeGraphicsFunction func) { mMakeGraphicsFunc = std::move(func); }
  void SetLayoutFunction(LayoutFunction func) { mLayoutFunc = std::move(func); }

private:
  void InstallPlatformServices(IGraphics& graphics);

  MakeGraphicsFunction mMakeGraphicsFunc;
  LayoutFunction mLayoutFunc;
  std::unique_ptr<IGraphics> mGraphics;
  int mLastWidth = 0;
  int mLastHeight = 0;
  float mLastScale = 0.f;
  bool mClosing = false;

  float mScreenScale = 1.f;
  X11Window* mX11Window = nullptr;               // owned by the context
  ProcessChooserAdapter* mFileChooser = nullptr; // owned by the context
  std::vector<std::unique_ptr<ParamInfoAdapter>> mParamInfos;
};

} // namespace iplug::igraphics
