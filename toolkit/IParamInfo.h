#pragma once
#include <string>

namespace iplug::igraphics
{

// What controls read of a parameter. The toolkit does not own parameters: its delegate lends it
// one of these per parameter index. Plain values are in the parameter's own units; normalised
// values are 0..1.
class IParamInfo
{
public:
  enum EKind
  {
    kKindNone = 0,
    kKindBool = 1,
    kKindInt = 2,
    kKindEnum = 3,
    kKindDouble = 4
  };

  virtual ~IParamInfo() = default;

  virtual EKind Kind() const = 0;
  virtual const char* GetName() const = 0;
  // The unit label; empty when the current value has a display text.
  virtual const char* GetLabel() const = 0;
  // The current plain value.
  virtual double Value() const = 0;
  virtual double GetMin() const = 0;
  virtual double GetMax() const = 0;
  virtual double GetStep() const = 0;
  virtual bool GetStepped() const = 0;
  // The default plain value.
  virtual double GetDefault() const = 0;
  // Rounded to the step when stepped, then clamped into the range.
  virtual double Constrain(double plain) const = 0;
  virtual double ToNormalized(double plain) const = 0;
  virtual double FromNormalized(double normalized) const = 0;
  virtual int NDisplayTexts() const = 0;
  // "" when no display text has exactly this plain value.
  virtual const char* GetDisplayText(double plain) const = 0;
  // "" (and pValue untouched) for a bad index.
  virtual const char* GetDisplayTextAtIdx(int idx, double* pValue = nullptr) const = 0;
  virtual void GetDisplay(double value, bool normalized, std::string& display,
                          bool withDisplayText = true) const = 0;
  // False when the text is neither a display text nor a number; out is written only on success.
  virtual bool TryStringToValue(const char* text, double& out) const = 0;

  bool IsDiscrete() const { return Kind() == kKindBool || Kind() == kKindInt || Kind() == kKindEnum; }
};

} // namespace iplug::igraphics
