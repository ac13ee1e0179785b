/*
 * Converts a parameter's plain value to a normalised 0..1 value or to text, and back. The Init
 * calls all end in InitDouble, which stores the texts and the range, then the value, and last a
 * clone of the shape, which may precompute data from that range. Set and InitDouble pass the value
 * through Constrain before it reaches the atomic that other threads read. Parsing tries the
 * display texts before it reads a number.
 */
#include "framework/IParam.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "framework/FixedText.h"

namespace iplug
{

namespace
{
constexpr double kExpShapeLowestEnd = 1e-8; // lower end of an exponential shape whose min is not above 0

// Keeps a normalised value inside 0..1; NaN becomes 0.
double ClampNormalized(double x)
{
  // The negated test is also true for NaN, which a plain x <= 0.0 would let through.
  if (!(x > 0.0)) return 0.0;
  return x > 1.0 ? 1.0 : x;
}
} // namespace

// Shapes

std::unique_ptr<IParam::Shape> IParam::ShapeLinear::Clone() const
{
  return std::make_unique<ShapeLinear>(*this);
}

IParam::EDisplayType IParam::ShapeLinear::GetDisplayType() const
{
  return kDisplayLinear;
}

double IParam::ShapeLinear::NormalizedToValue(double x, const IParam& param) const
{
  return param.GetMin() + x * param.GetRange();
}

double IParam::ShapeLinear::ValueToNormalized(double v, const IParam& param) const
{
  return (v - param.GetMin()) / param.GetRange();
}

IParam::ShapePowCurve::ShapePowCurve(double shape) : mShape(shape) {}

std::unique_ptr<IParam::Shape> IParam::ShapePowCurve::Clone() const
{
  return std::make_unique<ShapePowCurve>(*this);
}

IParam::EDisplayType IParam::ShapePowCurve::GetDisplayType() const
{
  // The outer limits are tested first because an exponent of 3 is also above 1.5. Exponent 3
  // reports cube root, 2 square root, 1 linear, 0.5 squared and 0.33 cubed.
  if (mShape > 2.5) return kDisplayCubeRoot;
  if (mShape > 1.5) return kDisplaySquareRoot;
  if (mShape < 0.4) return kDisplayCubed;
  if (mShape < 2.0 / 3.0) return kDisplaySquared;
  return kDisplayLinear;
}

double IParam::ShapePowCurve::NormalizedToValue(double x, const IParam& param) const
{
  return param.GetMin() + std::pow(x, mShape) * param.GetRange();
}

double IParam::ShapePowCurve::ValueToNormalized(double v, const IParam& param) const
{
  // Inverse of the power: with shape 2 on 0..100, 25 gives 0.25^0.5 = 0.5. A v below min would
  // make the base negative and the result usually NaN, so ToNormalized constrains v first.
  return std::pow((v - param.GetMin()) / param.GetRange(), 1.0 / mShape);
}

std::unique_ptr<IParam::Shape> IParam::ShapeExp::Clone() const
{
  return std::make_unique<ShapeExp>(*this);
}

void IParam::ShapeExp::Init(const IParam& param)
{
  // The logarithm needs a lower end above 0. For 20..20000, mAdd is ln 20 and mMul is ln 1000, so
  // x = 0.5 gives 20 * sqrt(1000), about 632.
  const double lo = param.GetMin() > 0.0 ? param.GetMin() : kExpShapeLowestEnd;
  mAdd = std::log(lo);
  mMul = std::log(param.GetMax() / lo);
}

IParam::EDisplayType IParam::ShapeExp::GetDisplayType() const
{
  return kDisplayLog;
}

double IParam::ShapeExp::NormalizedToValue(double x, const IParam& /*param*/) const
{
  return std::exp(x * mMul + mAdd);
}

double IParam::ShapeExp::ValueToNormalized(double v, const IParam& /*param*/) const
{
  // When min is 0, a v of 0 gives minus infinity here, which ToNormalized clamps to 0.
  return (std::log(v) - mAdd) / mMul;
}

// Construction and initialisation

IParam::IParam() : mShape(std::make_unique<ShapeLinear>()) {}

IParam::~IParam() = default;

void IParam::InitBool(const char* name, bool defaultValue, const char* label, int flags, const char* group,
                      const char* offText, const char* onText)
{
  // The type is set before InitDouble, which would otherwise mark the parameter as kTypeDouble.
  if (mType == kTypeNone) mType = kTypeBool;
  InitDouble(name, defaultValue ? 1.0 : 0.0, 0.0, 1.0, 1.0, label, flags | kFlagStepped, group);
  SetDisplayText(0.0, offText);
  SetDisplayText(1.0, onText);
}

void IParam::InitEnum(const char* name, int defaultValue, int nEnums, const char* label, int flags,
                      const char* group, const char* listItems, ...)
{
  if (mType == kTypeNone) mType = kTypeEnum;
  InitDouble(name, defaultValue, 0.0, nEnums - 1.0, 1.0, label, flags | kFlagStepped, group);
  if (!listItems) return;
  SetDisplayText(0.0, listItems);
  va_list args;
  va_start(args, listItems);
  // Value 0 already has its text from listItems, so with nEnums = 3 the loop reads two more, for 1
  // and 2.
  for (int i = 1; i < nEnums; ++i)
    SetDisplayText(i, va_arg(args, const char*));
  va_end(args);
}

void IParam::InitEnum(const char* name, int defaultValue, std::initializer_list<const char*> listItems,
                      int flags, const char* group)
{
  if (mType == kTypeNone) mType = kTypeEnum;
  // Three items give the range 0..2; an empty list gives a maxVal of -1, which InitDouble raises
  // to 1.
  InitDouble(name, defaultValue, 0.0, static_cast<double>(listItems.size()) - 1.0, 1.0, "",
             flags | kFlagStepped, group);
  int i = 0;
  for (const char* item : listItems)
    SetDisplayText(i++, item);
}

void IParam::InitInt(const char* name, int defaultValue, int minVal, int maxVal, const char* label, int flags,
                     const char* group)
{
  if (mType == kTypeNone) mType = kTypeInt;
  InitDouble(name, defaultValue, minVal, maxVal, 1.0, label, flags | kFlagStepped, group);
}

void IParam::InitFrequency(const char* name, double defaultVal, double minVal, double maxVal, double step,
                           int flags, const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, step, "Hz", flags, group, ShapeExp(), kUnitFrequency);
}

void IParam::InitMilliseconds(const char* name, double defaultVal, double minVal, double maxVal, int flags,
                              const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, 1.0, "ms", flags, group, ShapeLinear(), kUnitMilliseconds);
}

void IParam::InitGain(const char* name, double defaultVal, double minVal, double maxVal, double step,
                      int flags, const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, step, "dB", flags, group, ShapeLinear(), kUnitDB);
}

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, const Shape& shape, EParamUnit unit,
                        DisplayFunc displayFunc)
{
  if (mType == kTypeNone) mType = kTypeDouble;

  CopyFixedText(mName, sizeof(mName), name);
  CopyFixedText(mLabel, sizeof(mLabel), label);
  CopyFixedText(mParamGroup, sizeof(mParamGroup), group);

  mMin = minVal;
  // With step 1, a range of 0..0 becomes 0..1, which is also what an enum with a single entry
  // gets.
  mMax = std::max(maxVal, minVal + step); // a range is never empty
  mStep = step;
  mDefault = defaultVal;
  mUnit = unit;
  mFlags = flags;

  // A null function leaves one set by an earlier call in place.
  if (displayFunc) mDisplayFunction = std::move(displayFunc);

  // Constrain reads the flags, step and bounds, so they must be stored by now. mDefault keeps the
  // number as it was passed.
  mValue.store(Constrain(defaultVal));
  mDisplayPrecision = PrecisionOfStep(step);

  // The shape may be a temporary of the caller, so a clone is kept. Init runs on the clone and
  // reads min and max through the getters, so it must follow their assignment.
  mShape = shape.Clone();
  mShape->Init(*this);
}

// Counts the decimals needed to show a step by multiplying by 10 until it is whole: 0.25 becomes
// 2.5, then 25, giving 2. A step of 0 gives 0, and one such as 1/3 ends at 6.
int IParam::PrecisionOfStep(double step)
{
  if (std::floor(step) == step) return 0;
  double x = step;
  for (int precision = 1; precision <= 5; ++precision)
  {
    x *= 10.0;
    if (std::floor(x) == x) return precision;
  }
  return 6;
}

// Values

void IParam::Set(double v)
{
  // Constrain would turn NaN into min and an infinity into a bound, so both are stopped before it.
  if (!std::isfinite(v)) return;
  mValue.exchange(Constrain(v));
}

double IParam::Constrain(double v) const
{
  // NaN fails both comparisons in the clamp below and would come out unchanged.
  if (std::isnan(v)) return mMin;
  // A step of 0 has no multiples to round to.
  if ((mFlags & kFlagStepped) && mStep > 0.0) v = std::round(v / mStep) * mStep;
  // Clamping follows rounding because multiples are counted from 0, not from min: with step 2 on
  // 1..9, 9.5 rounds to 10 and is brought back to 9.
  return std::min(std::max(v, mMin), mMax);
}

double IParam::FromNormalized(double x) const
{
  // On a linear 0..10 with step 1, 0.26 maps to 2.6 and comes out as 3; ToNormalized then reports
  // 0.3.
  return Constrain(mShape->NormalizedToValue(ClampNormalized(x), *this));
}

double IParam::ToNormalized(double v) const
{
  return ClampNormalized(mShape->ValueToNormalized(Constrain(v), *this));
}

void IParam::SetNormalized(double x)
{
  // Tested before FromNormalized, whose clamp would turn infinity into 1.
  if (!std::isfinite(x)) return;
  Set(FromNormalized(x));
}

void IParam::GetBounds(double& lo, double& hi) const
{
  lo = mMin;
  hi = mMax;
}

// Texts

void IParam::SetDisplayText(double value, const char* text)
{
  DisplayText entry{value, {}};
  CopyFixedText(entry.mText, sizeof(entry.mText), text);
  // Entries are appended without a check for duplicates, and GetDisplayText returns the first
  // match. Growing the vector can invalidate text pointers handed out earlier.
  mDisplayTexts.push_back(entry);
}

const char* IParam::GetDisplayText(double value) const
{
  // The comparison is exact, so a text is found only if its value equals the constrained one to
  // the last bit.
  for (const DisplayText& entry : mDisplayTexts)
    if (entry.mValue == value) return entry.mText;
  return "";
}

const char* IParam::GetDisplayTextAtIdx(int idx, double* pValue) const
{
  if (idx < 0 || idx >= NDisplayTexts()) return "";
  const DisplayText& entry = mDisplayTexts[static_cast<size_t>(idx)];
  if (pValue) *pValue = entry.mValue;
  return entry.mText;
}

const char* IParam::GetLabel() const
{
  const char* text = GetDisplayText(std::trunc(Value()));
  return text[0] != '\0' ? "" : mLabel;
}

void IParam::GetDisplay(double value, bool normalized, std::string& display, bool withDisplayText) const
{
  if (normalized) value = FromNormalized(value);

  // A display function takes precedence over the texts and over withDisplayText, and gets the
  // plain value before any negation.
  if (mDisplayFunction)
  {
    mDisplayFunction(value, display);
    return;
  }

  if (withDisplayText)
  {
    const char* text = GetDisplayText(value);
    if (text[0] != '\0')
    {
      display = text;
      return;
    }
  }

  // Only the printed number is negated; the text lookup above used the stored value.
  double shown = (mFlags & kFlagNegateDisplay) ? -value : value;
  if (shown == 0.0) shown = 0.0; // never "-0"

  char buffer[kMaxTextLength];
  if (mDisplayPrecision == 0)
  {
    const double rounded = std::round(shown);
    // Only whole numbers that fit an int go through "%d"; converting anything else is undefined.
    if (rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max())
      std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(rounded));
    else
      std::snprintf(buffer, sizeof(buffer), "%.0f", rounded);
  }
  else if ((mFlags & kFlagSignDisplay) && shown != 0.0)
  {
    char format[16];
    // The doubled percent sign leaves one in the result: precision 2 builds "%+.2f", which prints
    // 3.5 as "+3.50".
    std::snprintf(format, sizeof(format), "%%+.%df", mDisplayPrecision);
    std::snprintf(buffer, sizeof(buffer), format, shown);
  }
  else
  {
    std::snprintf(buffer, sizeof(buffer), "%.*f", mDisplayPrecision, shown);
  }
  display = buffer;
}

void IParam::GetDisplay(std::string& display, bool withDisplayText) const
{
  GetDisplay(Value(), false, display, withDisplayText);
}

void IParam::GetDisplayWithLabel(std::string& display, bool withDisplayText) const
{
  GetDisplay(Value(), false, display, withDisplayText);
  const char* label = GetLabel();
  if (label[0] != '\0')
  {
    display += ' ';
    display += label;
  }
}

bool IParam::ReadLeadingNumber(const char* str, double& out) const
{
  // The cast matters for bytes above 127, since isspace is undefined for a negative char.
  while (std::isspace(static_cast<unsigned char>(*str)))
    ++str;
  // from_chars does not accept a leading plus, so it is skipped. In "+-5" it stays, which makes
  // the read fail.
  if (*str == '+' && str[1] != '-') ++str;
  const char* end = str + std::strlen(str);
  double number = 0.0;
  // Parsing ignores the locale and stops at the first character that cannot belong to the number,
  // so "12.5 dB" gives 12.5.
  const auto result = std::from_chars(str, end, number, std::chars_format::general);
  // "inf", "nan" and out-of-range numbers are not values a parameter can take.
  if (result.ec != std::errc() || !std::isfinite(number)) return false;
  out = number;
  return true;
}

double IParam::NumberTextToValue(double number) const
{
  // Undoes the negation in GetDisplay: a stored 6 is shown as -6, and "-6" reads back as 6.
  if (mFlags & kFlagNegateDisplay) number = -number;
  return Constrain(number);
}

double IParam::StringToValue(const char* str) const
{
  double value = 0.0;
  if (!str) str = "";
  for (const DisplayText& entry : mDisplayTexts)
    if (std::strcmp(entry.mText, str) == 0) return entry.mValue;
  if (mType == kTypeBool || mType == kTypeEnum) return 0.0;
  // A failed read leaves value at 0, which is still constrained: "abc" on 20..20000 gives 20.
  ReadLeadingNumber(str, value);
  return NumberTextToValue(value);
}

bool IParam::TryStringToValue(const char* str, double& out) const
{
  if (!str) return false;
  for (const DisplayText& entry : mDisplayTexts)
    if (std::strcmp(entry.mText, str) == 0)
    {
      out = entry.mValue;
      return true;
    }
  double number = 0.0;
  if (!ReadLeadingNumber(str, number)) return false;
  // The number read above only decides success; the conversion is left to StringToValue so that
  // both methods agree.
  out = StringToValue(str);
  return true;
}

} // namespace iplug
