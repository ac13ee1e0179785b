#pragma once

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace iplug
{

enum EParamType
{
  kTypeNone = 0,
  kTypeBool = 1,
  kTypeInt = 2,
  kTypeEnum = 3,
  kTypeDouble = 4
};

enum EParamUnit
{
  kUnitMilliseconds = 2,
  kUnitDB = 4,
  kUnitFrequency = 12,
  kUnitCustom = 21
};

// One automatable value. Everything but the value is written once, by the Init calls in the
// plug-in's constructor, and read-only afterwards; the value is atomic because the audio thread
// and the main thread both read and write it.
class IParam
{
public:
  static constexpr int kMaxTextLength = 32; // bytes of every fixed text field, NUL included

  enum EFlags
  {
    kNoFlags = 0,
    kFlagCannotAutomate = 1,
    kFlagStepped = 2,
    kFlagNegateDisplay = 4,
    kFlagSignDisplay = 8
  };

  enum EDisplayType
  {
    kDisplayLinear = 0,
    kDisplayLog = 1,
    kDisplayExp = 2,
    kDisplaySquared = 3,
    kDisplaySquareRoot = 4,
    kDisplayCubed = 5,
    kDisplayCubeRoot = 6
  };

  // Writes the display text of a plain value.
  using DisplayFunc = std::function<void(double value, std::string& display)>;

  // Mapping between a normalised value (0..1) and the parameter's plain value.
  struct Shape
  {
    virtual ~Shape() = default;
    virtual std::unique_ptr<Shape> Clone() const = 0;
    // Precomputes data from the parameter's range; called once the parameter holds it.
    virtual void Init(const IParam& /*param*/) {}
    virtual EDisplayType GetDisplayType() const = 0;
    virtual double NormalizedToValue(double x, const IParam& param) const = 0;
    virtual double ValueToNormalized(double v, const IParam& param) const = 0;
  };

  struct ShapeLinear : Shape
  {
    std::unique_ptr<Shape> Clone() const override;
    EDisplayType GetDisplayType() const override;
    double NormalizedToValue(double x, const IParam& param) const override;
    double ValueToNormalized(double v, const IParam& param) const override;
  };

  // plain = min + x^shape * (max - min)
  struct ShapePowCurve : Shape
  {
    explicit ShapePowCurve(double shape);
    std::unique_ptr<Shape> Clone() const override;
    EDisplayType GetDisplayType() const override;
    double NormalizedToValue(double x, const IParam& param) const override;
    double ValueToNormalized(double v, const IParam& param) const override;

    double mShape;
  };

  // plain = exp(x * mMul + mAdd); the lower end is min, or 1e-8 when min is not above 0.
  struct ShapeExp : Shape
  {
    std::unique_ptr<Shape> Clone() const override;
    void Init(const IParam& param) override;
    EDisplayType GetDisplayType() const override;
    double NormalizedToValue(double x, const IParam& param) const override;
    double ValueToNormalized(double v, const IParam& param) const override;

    double mAdd = 1.0;
    double mMul = 1.0;
  };

  struct DisplayText
  {
    double mValue;
    char mText[kMaxTextLength];
  };

  IParam();
  ~IParam();
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  // Initialisation. Each sets the type only while it is still kTypeNone. Texts longer than 31
  // bytes are cut (at a UTF-8 character boundary).
  void InitBool(const char* name, bool defaultValue, const char* label = "", int flags = 0,
                const char* group = "", const char* offText = "off", const char* onText = "on");
  // List form: when listItems is given, exactly nEnums - 1 further const char* texts must follow it.
  void InitEnum(const char* name, int defaultValue, int nEnums, const char* label = "", int flags = 0,
                const char* group = "", const char* listItems = nullptr, ...);
  void InitEnum(const char* name, int defaultValue, std::initializer_list<const char*> listItems,
                int flags = 0, const char* group = "");
  void InitInt(const char* name, int defaultValue, int minVal, int maxVal, const char* label = "",
               int flags = 0, const char* group = "");
  void InitFrequency(const char* name, double defaultVal, double minVal, double maxVal, double step,
                     int flags = 0, const char* group = "");
  void InitMilliseconds(const char* name, double defaultVal, double minVal, double maxVal, int flags = 0,
                        const char* group = "");
  void InitGain(const char* name, double defaultVal, double minVal, double maxVal, double step, int flags = 0,
                const char* group = "");
  void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label = "", int flags = 0, const char* group = "",
                  const Shape& shape = ShapeLinear(), EParamUnit unit = kUnitCustom,
                  DisplayFunc displayFunc = nullptr);

  // Value access (any thread).
  double Value() const { return mValue.load(); }
  // Stores Constrain(v). A non-finite v is ignored: the value stays as it was.
  void Set(double v);
  // Rounds to the step (halves away from zero) when stepped, then clamps into [min, max].
  // NaN becomes min, so a constrained value is always finite.
  double Constrain(double v) const;
  // Constrain(shape's plain value of x); x is clamped into [0, 1] first.
  double FromNormalized(double x) const;
  // Shape's normalised value of Constrain(v), clamped into [0, 1].
  double ToNormalized(double v) const;
  // Set(FromNormalized(x)); a non-finite x is ignored.
  void SetNormalized(double x);
  double GetNormalized() const { return ToNormalized(Value()); }
  double GetDefault() const { return mDefault; }
  void GetBounds(double& lo, double& hi) const;

  // Plain accessors.
  EParamType Type() const { return mType; }
  EParamUnit Unit() const { return mUnit; }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetRange() const { return mMax - mMin; }
  double GetStep() const { return mStep; }
  int GetPrecision() const { return mDisplayPrecision; }
  int Flags() const { return mFlags; }
  bool GetStepped() const { return (mFlags & kFlagStepped) != 0; }
  bool GetCanAutomate() const { return (mFlags & kFlagCannotAutomate) == 0; }
  const Shape& GetShape() const { return *mShape; }

  // Texts.
  void SetDisplayText(double value, const char* text);
  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  // "" when no entry has exactly this value.
  const char* GetDisplayText(double value) const;
  // The entry at idx and, when pValue is given, its value; "" (value untouched) for a bad index.
  const char* GetDisplayTextAtIdx(int idx, double* pValue = nullptr) const;
  const char* GetName() const { return mName; }
  const char* GetGroup() const { return mParamGroup; }
  // "" when a non-empty display text exists for the current value truncated to a whole number.
  const char* GetLabel() const;
  void GetDisplay(double value, bool normalized, std::string& display, bool withDisplayText = true) const;
  void GetDisplay(std::string& display, bool withDisplayText = true) const;
  void GetDisplayWithLabel(std::string& display, bool withDisplayText = true) const;
  // Exact display-text match, else 0 for bool and enum, else the leading number (0 when there is
  // none), negated when the display is negated, stepped and clamped.
  double StringToValue(const char* str) const;
  // As StringToValue, but false when the text neither matches a display text nor starts with a
  // finite number; out is written only on success.
  bool TryStringToValue(const char* str, double& out) const;

private:
  bool ReadLeadingNumber(const char* str, double& out) const;
  double NumberTextToValue(double number) const;
  static int PrecisionOfStep(double step);

  EParamType mType = kTypeNone;
  EParamUnit mUnit = kUnitCustom;
  std::atomic<double> mValue{0.0};
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefault = 0.0;
  int mDisplayPrecision = 0;
  int mFlags = 0;
  char mName[kMaxTextLength] = {};
  char mLabel[kMaxTextLength] = {};
  char mParamGroup[kMaxTextLength] = {};
  std::unique_ptr<Shape> mShape;
  DisplayFunc mDisplayFunction;
  std::vector<DisplayText> mDisplayTexts;
};

} // namespace iplug
