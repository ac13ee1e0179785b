/*
 * Implements the parameter, delegate and editor doubles that tests use in place of a real host. A
 * value sent from the user interface arrives normalized, is stored in the matching parameter as a
 * plain value and is logged as a line of text. The editor wires delegate, graphics context and
 * headless window together, with a clock that moves only when nowMs is changed.
 */
#include "TestSupport.h"

#include "TestLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace toolkit_test
{

FakeParam::FakeParam(std::string name, double min, double max, double def, double step,
                     std::vector<std::string> texts, EKind kind)
    : mValue(def), mName(std::move(name)), mMin(min), mMax(max), mDefault(def), mStep(step),
      mTexts(std::move(texts)), mKind(kind)
{
}

// Steps count from the minimum, and the clamp comes last because rounding can overshoot: with
// range 0 to 10 and step 4, 10 rounds to 12 and is brought back to 10.
double FakeParam::Constrain(double plain) const
{
  if (mStep > 0.0) plain = mMin + std::round((plain - mMin) / mStep) * mStep;
  return std::clamp(plain, mMin, mMax);
}

double FakeParam::ToNormalized(double plain) const
{
  return (Constrain(plain) - mMin) / (mMax - mMin);
}

double FakeParam::FromNormalized(double x) const
{
  return Constrain(mMin + std::clamp(x, 0.0, 1.0) * (mMax - mMin));
}

const char* FakeParam::GetDisplayText(double plain) const
{
  const double i = plain - mMin;
  // Only whole offsets from the minimum have a text; others give an empty string, which makes
  // GetDisplay fall back to the number.
  if (i >= 0 && i < mTexts.size() && i == std::floor(i)) return mTexts[static_cast<size_t>(i)].c_str();
  return "";
}

const char* FakeParam::GetDisplayTextAtIdx(int idx, double* pValue) const
{
  if (idx < 0 || idx >= NDisplayTexts()) return "";
  if (pValue) *pValue = mMin + idx;
  return mTexts[static_cast<size_t>(idx)].c_str();
}

void FakeParam::GetDisplay(double value, bool normalized, std::string& display, bool withDisplayText) const
{
  const double plain = normalized ? FromNormalized(value) : value;
  const char* text = withDisplayText ? GetDisplayText(plain) : "";
  if (*text)
  {
    display = text;
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", plain);
  display = buf;
}

// Texts win over numbers: with texts "1", "2", "4" and minimum 0, "2" gives 1. Otherwise a leading
// number is enough, and out is untouched on failure.
bool FakeParam::TryStringToValue(const char* text, double& out) const
{
  for (size_t i = 0; i < mTexts.size(); ++i)
    if (mTexts[i] == text)
    {
      out = mMin + static_cast<double>(i);
      return true;
    }
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || !std::isfinite(v)) return false;
  out = Constrain(v);
  return true;
}

const IParamInfo* RecordingDelegate::GetParamInfo(int idx) const
{
  return idx >= 0 && idx < static_cast<int>(mParams.size()) ? mParams[static_cast<size_t>(idx)].get()
                                                            : nullptr;
}

void RecordingDelegate::BeginInformHostOfParamChangeFromUI(int idx)
{
  mCalls.push_back("begin " + std::to_string(idx));
}

void RecordingDelegate::SendParameterValueFromUI(int idx, double value)
{
  // The index must lie within mParams; a null entry is skipped but the call is still logged.
  if (FakeParam* p = mParams[static_cast<size_t>(idx)].get()) p->mValue = p->FromNormalized(value);
  std::ostringstream s;
  s << "value " << idx << " " << value;
  mCalls.push_back(s.str());
}

void RecordingDelegate::EndInformHostOfParamChangeFromUI(int idx)
{
  mCalls.push_back("end " + std::to_string(idx));
}

bool RecordingDelegate::EditorResizeFromUI(int w, int h, bool)
{
  mCalls.push_back("resize " + std::to_string(w) + " " + std::to_string(h));
  return true;
}

HeadlessEditor::HeadlessEditor(int w, int h, float scale)
{
  graphics = std::make_unique<IGraphics>(delegate, w, h, 60, scale);
  auto win = std::make_unique<HeadlessWindow>();
  // Keep the raw pointer before ownership moves to the graphics context.
  window = win.get();
  graphics->SetWindow(std::move(win));
  graphics->SetClock([this] { return nowMs; });
  graphics->OpenWindow(nullptr);
  // Drops whatever opening the window logged, so tests start with an empty record.
  delegate.mCalls.clear();
}

// An empty file succeeds with an empty string; if opening fails, out keeps its old content.
bool ReadFile(const std::string& path, std::string& out)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

bool HeadlessEditor::LoadTestFont(const char* fontID)
{
  return LoadSystemTestFont(*graphics, fontID);
}

} // namespace toolkit_test
