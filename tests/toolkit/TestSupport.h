#pragma once
// Test doubles for the toolkit: parameters, a delegate that records what reaches the plug-in, and a
// context with a headless window.
#include <memory>
#include <string>
#include <vector>

#include "toolkit/HeadlessWindow.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IGraphicsDelegate.h"
#include "toolkit/IParamInfo.h"

namespace toolkit_test
{

using namespace iplug::igraphics;

// A linear parameter over [min, max] with an optional step and display texts (one per whole value
// from min, for enumerations).
class FakeParam : public IParamInfo
{
public:
  FakeParam(std::string name, double min, double max, double def, double step = 0.0,
            std::vector<std::string> texts = {}, EKind kind = kKindDouble);

  EKind Kind() const override { return mKind; }
  const char* GetName() const override { return mName.c_str(); }
  const char* GetLabel() const override { return mTexts.empty() ? "u" : ""; }
  double Value() const override { return mValue; }
  double GetMin() const override { return mMin; }
  double GetMax() const override { return mMax; }
  double GetStep() const override { return mStep; }
  bool GetStepped() const override { return mStep > 0.0; }
  double GetDefault() const override { return mDefault; }
  double Constrain(double plain) const override;
  double ToNormalized(double plain) const override;
  double FromNormalized(double normalized) const override;
  int NDisplayTexts() const override { return static_cast<int>(mTexts.size()); }
  const char* GetDisplayText(double plain) const override;
  const char* GetDisplayTextAtIdx(int idx, double* pValue = nullptr) const override;
  void GetDisplay(double value, bool normalized, std::string& display,
                  bool withDisplayText = true) const override;
  bool TryStringToValue(const char* text, double& out) const override;

  double mValue;

private:
  std::string mName;
  double mMin, mMax, mDefault, mStep;
  std::vector<std::string> mTexts;
  EKind mKind;
};

// Records every call from the toolkit as a line: "begin 3", "value 3 0.25", "end 3", "resize 10 20".
class RecordingDelegate : public IGraphicsDelegate
{
public:
  std::vector<std::unique_ptr<FakeParam>> mParams;
  std::vector<std::string> mCalls;
  int mLayouts = 0;
  std::function<void(IGraphics*)> mLayout;

  int AddParam(std::unique_ptr<FakeParam> p)
  {
    mParams.push_back(std::move(p));
    return static_cast<int>(mParams.size()) - 1;
  }
  const IParamInfo* GetParamInfo(int idx) const override;
  void BeginInformHostOfParamChangeFromUI(int idx) override;
  void SendParameterValueFromUI(int idx, double value) override;
  void EndInformHostOfParamChangeFromUI(int idx) override;
  bool EditorResizeFromUI(int w, int h, bool needsPlatformResize) override;
  void SendMidiMsgFromUI(const iplug::IMidiMsg&) override { mCalls.push_back("midi"); }
  void LayoutUI(IGraphics* g) override
  {
    ++mLayouts;
    if (mLayout) mLayout(g);
  }
  void OnUIOpen() override { mCalls.push_back("open"); }
};

// A context of the given size over a recording delegate, opened in a headless window.
struct HeadlessEditor
{
  RecordingDelegate delegate;
  std::unique_ptr<IGraphics> graphics;
  HeadlessWindow* window = nullptr;
  double nowMs = 0.0;

  explicit HeadlessEditor(int w = 200, int h = 150, float scale = 1.f);
  IGraphics& g() { return *graphics; }
  // Loads DejaVu Sans from the system under the default font id; false when it is not installed.
  bool LoadTestFont(const char* fontID = DEFAULT_FONT);
};

bool ReadFile(const std::string& path, std::string& out);

} // namespace toolkit_test
