/*
 * Creates, feeds and tears down the graphics context behind the editor hooks. OpenWindow makes the
 * context, gives it a window and a file chooser where it has no window, and restores the last
 * size; CloseWindow saves that size and destroys the context. Between the two, values, messages,
 * keys and MIDI are passed on to the controls, while the event and idle calls drive the X11 window
 * and the chooser. mX11Window and mFileChooser only point into the context, so they are cleared
 * before it goes. Without a context the controls are skipped, but the plug-in's hooks for MIDI and
 * parameter values still run.
 */
#include "framework/IGEditorDelegate.h"

#include <cmath>

#include "platform/os/ProcessFileChooser.h"
#include "toolkit/IControl.h"
#include "toolkit/IFileChooser.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IParamInfo.h"
#include "toolkit/X11Window.h"

namespace iplug::igraphics
{

// What controls read of one of the plug-in's parameters.
class ParamInfoAdapter final : public IParamInfo
{
public:
  // Keeps a reference, not a copy, so the parameter must outlive the adapter.
  explicit ParamInfoAdapter(const IParam& param) : mParam(param) {}

  // A plain cast, so the parameter's type numbers must match those of EKind.
  EKind Kind() const override { return static_cast<EKind>(mParam.Type()); }
  const char* GetName() const override { return mParam.GetName(); }
  const char* GetLabel() const override { return mParam.GetLabel(); }
  double Value() const override { return mParam.Value(); }
  double GetMin() const override { return mParam.GetMin(); }
  double GetMax() const override { return mParam.GetMax(); }
  double GetStep() const override { return mParam.GetStep(); }
  bool GetStepped() const override { return mParam.GetStepped(); }
  double GetDefault() const override { return mParam.GetDefault(); }
  double Constrain(double plain) const override { return mParam.Constrain(plain); }
  double ToNormalized(double plain) const override { return mParam.ToNormalized(plain); }
  double FromNormalized(double normalized) const override { return mParam.FromNormalized(normalized); }
  int NDisplayTexts() const override { return mParam.NDisplayTexts(); }
  const char* GetDisplayText(double plain) const override { return mParam.GetDisplayText(plain); }
  const char* GetDisplayTextAtIdx(int idx, double* pValue) const override
  {
    return mParam.GetDisplayTextAtIdx(idx, pValue);
  }
  void GetDisplay(double value, bool normalized, std::string& display, bool withDisplayText) const override
  {
    mParam.GetDisplay(value, normalized, display, withDisplayText);
  }
  bool TryStringToValue(const char* text, double& out) const override
  {
    return mParam.TryStringToValue(text, out);
  }

private:
  const IParam& mParam;
};

// The toolkit's chooser interface over the desktop's chooser process.
class ProcessChooserAdapter final : public IFileChooser
{
public:
  void Choose(EFileAction action, const std::string& extension, const std::string& folder,
              const std::string& proposedName, DoneFunction done) override
  {
    mChooser.Choose(action == EFileAction::Save ? os::ProcessFileChooser::EMode::Save
                                                : os::ProcessFileChooser::EMode::Open,
                    extension, folder, proposedName, std::move(done));
  }
  void Poll() { mChooser.Poll(); }

private:
  os::ProcessFileChooser mChooser;
};

namespace
{

// Turns a code point into a key press: the five editing keys set mKey, other characters are
// encoded as UTF-8 in mUtf8.
IKeyPress KeyPressOf(int key)
{
  IKeyPress press;
  switch (key)
  {
  case 8:
    press.mKey = IKeyPress::kBackspace;
    return press;
  case 9:
    press.mKey = IKeyPress::kTab;
    return press;
  case 13:
    press.mKey = IKeyPress::kEnter;
    return press;
  case 27:
    press.mKey = IKeyPress::kEscape;
    return press;
  case 127:
    press.mKey = IKeyPress::kDelete;
    return press;
  default:
    break;
  }
  // Other control codes, values beyond Unicode and the surrogates 0xD800 to 0xDFFF have no text to
  // encode, so the press goes back with nothing set.
  if (key < 0x20 || key > 0x10FFFF || (key >= 0xD800 && key <= 0xDFFF)) return press;
  const auto c = static_cast<unsigned>(key);
  std::string& s = press.mUtf8;
  if (c < 0x80)
    s += static_cast<char>(c);
  else if (c < 0x800)
  {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  else if (c < 0x10000)
  {
    // Three bytes carry 4, 6 and 6 bits: 0x20AC gives 0xE2, 0x82, 0xAC.
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  else
  {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return press;
}

} // namespace

IGEditorDelegate::IGEditorDelegate(int nParams) : IEditorDelegate(nParams)
{
  // Adapter i wraps parameter i, so GetParamInfo can use the parameter index directly; the base
  // constructor has already made the parameters.
  mParamInfos.reserve(static_cast<size_t>(NParams()));
  for (int i = 0; i < NParams(); ++i)
    mParamInfos.push_back(std::make_unique<ParamInfoAdapter>(*GetParam(i)));
}

IGEditorDelegate::~IGEditorDelegate()
{
  mX11Window = nullptr;
  mFileChooser = nullptr;
  // Reset by hand because mParamInfos is declared after mGraphics and would otherwise be destroyed
  // first, while the context could still hold pointers from GetParamInfo.
  mGraphics.reset();
}

void* IGEditorDelegate::OpenWindow(void* parent)
{
  // An open context is reused, so services, scale and size are set up only for a new one.
  if (!mGraphics)
  {
    mGraphics.reset(CreateGraphics());
    if (mGraphics)
    {
      InstallPlatformServices(*mGraphics);
      mGraphics->SetScreenScale(mScreenScale);
      // These stay 0 until CloseWindow has stored them, so the first editor keeps the size its
      // maker gave it.
      if (mLastWidth != 0 && mLastHeight != 0 && mLastScale != 0.f)
        mGraphics->Resize(mLastWidth, mLastHeight, mLastScale, true);
    }
  }
  if (!mGraphics) return nullptr;
  return mGraphics->OpenWindow(parent);
}

void IGEditorDelegate::InstallPlatformServices(IGraphics& graphics)
{
  // With the maker's own window both stay null, so GetEditorEventFd gives -1 and the event and
  // tick calls do nothing.
  mX11Window = nullptr;
  mFileChooser = nullptr;
  if (graphics.GetWindow()) return; // the maker chose its own window (and chooser)
  auto window = std::make_unique<X11Window>();
  // The raw pointer is taken before the move, which leaves the unique_ptr empty.
  mX11Window = window.get();
  graphics.SetWindow(std::move(window));
  auto chooser = std::make_unique<ProcessChooserAdapter>();
  mFileChooser = chooser.get();
  graphics.SetFileChooser(std::move(chooser));
}

void IGEditorDelegate::CloseWindow()
{
  // If OnUIClose or the closing window calls back into CloseWindow, the nested call returns here
  // and the context is torn down once.
  if (mClosing) return;
  mClosing = true;
  // Runs while the context still exists, so the plug-in's hook can still use GetUI.
  OnUIClose();
  if (mGraphics)
  {
    // Read before the context goes; OpenWindow applies them to the next one.
    mLastWidth = mGraphics->Width();
    mLastHeight = mGraphics->Height();
    mLastScale = mGraphics->GetDrawScale();
    mGraphics->CloseWindow();
    mX11Window = nullptr;
    mFileChooser = nullptr;
    mGraphics.reset();
  }
  mClosing = false;
}

void IGEditorDelegate::OnParentWindowResize(int width, int height)
{
  if (!mGraphics) return;
  const float s = mGraphics->GetScreenScale();
  // The incoming size is divided by the screen scale: a width of 1200 at scale 2 becomes 600, with
  // a draw scale of 1.
  mGraphics->Resize(static_cast<int>(std::lround(width / s)), static_cast<int>(std::lround(height / s)), 1.f,
                    false);
}

bool IGEditorDelegate::OnKeyDown(int key)
{
  if (!mGraphics) return false;
  // The caller passes no position, so the key is delivered at the last known mouse position.
  return mGraphics->OnKeyDown(mGraphics->GetLastMouseX(), mGraphics->GetLastMouseY(), KeyPressOf(key));
}

bool IGEditorDelegate::OnKeyUp(int key)
{
  if (!mGraphics) return false;
  return mGraphics->OnKeyUp(mGraphics->GetLastMouseX(), mGraphics->GetLastMouseY(), KeyPressOf(key));
}

void IGEditorDelegate::SendControlValueFromDelegate(int ctrlTag, double normalizedValue)
{
  if (!mGraphics) return;
  // When no control has the tag, the value is dropped; otherwise only the control's value 0 is
  // set.
  if (IControl* control = mGraphics->GetControlWithTag(ctrlTag))
    control->SetValueFromDelegate(normalizedValue, 0);
}

void IGEditorDelegate::SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* pData)
{
  if (!mGraphics) return;
  if (IControl* control = mGraphics->GetControlWithTag(ctrlTag))
    control->OnMsgFromDelegate(msgTag, dataSize, pData);
}

void IGEditorDelegate::SendMidiMsgFromDelegate(const IMidiMsg& msg)
{
  if (mGraphics)
    mGraphics->ForAllControls(
        [&msg](IControl& control)
        {
          if (control.GetWantsMidi()) control.OnMidi(msg);
        });
  // Reached without an editor too, and after the controls have had the message.
  OnMidiMsgUI(msg);
}

void IGEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
{
  if (mGraphics)
  {
    // Controls are given normalized values, so a plain one is converted once before the loop; an
    // unknown index leaves it as it is.
    if (!normalized)
    {
      const IParam* param = GetParam(paramIdx);
      value = param ? param->ToNormalized(value) : value;
    }
    mGraphics->ForAllControls(
        [paramIdx, value](IControl& control)
        {
          // A control may hold several values, and each one bound to this parameter is updated.
          for (int v = 0; v < control.NVals(); ++v)
            if (control.GetParamIdx(v) == paramIdx) control.SetValueFromDelegate(value, v);
        });
  }
  OnParamChangeUI(paramIdx, kDelegate);
}

void IGEditorDelegate::SetScreenScale(float scale)
{
  // Written as !(scale > 0) so that NaN is refused too; infinity needs the second test.
  if (!(scale > 0.f) || !std::isfinite(scale)) return;
  mScreenScale = scale;
  if (mGraphics) mGraphics->SetScreenScale(scale);
}

const IParamInfo* IGEditorDelegate::GetParamInfo(int paramIdx) const
{
  return paramIdx >= 0 && paramIdx < static_cast<int>(mParamInfos.size())
             ? mParamInfos[static_cast<size_t>(paramIdx)].get()
             : nullptr;
}

// OpenWindow takes ownership of the result, so the function must return a new context on each
// call.
IGraphics* IGEditorDelegate::CreateGraphics()
{
  return mMakeGraphicsFunc ? mMakeGraphicsFunc() : nullptr;
}

void IGEditorDelegate::LayoutUI(IGraphics* pGraphics)
{
  if (mLayoutFunc) mLayoutFunc(pGraphics);
}

// After CloseWindow this gives -1, so the caller has to ask again for each opening.
int IGEditorDelegate::GetEditorEventFd() const
{
  return mX11Window ? mX11Window->GetConnectionFd() : -1;
}

void IGEditorDelegate::ProcessEditorEvents()
{
  if (mX11Window) mX11Window->ProcessEvents();
}

void IGEditorDelegate::TickEditor()
{
  if (mX11Window) mX11Window->Tick();
  // The chooser's answer may close the editor (a load that rebuilds it): nothing is used after it.
  if (mFileChooser) mFileChooser->Poll();
}

} // namespace iplug::igraphics
