/*
 * Checks a plugin parameter from initialisation to display. An Init call sets range, step, texts
 * and shape; after that, values enter through Set, SetNormalized or text and leave as a plain
 * value, a normalised one or a string. The shape maps between the plain range and 0 to 1, while
 * stepping and clamping decide what is stored. Tests build their own parameters, and the last one
 * shares a parameter between two threads.
 */
#include "framework/IParam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

using iplug::IParam;

namespace
{
// The false says that value is in the parameter's own range, not normalised.
std::string Display(const IParam& param, double value)
{
  std::string text;
  param.GetDisplay(value, false, text);
  return text;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(IParam, FreshParameterIsLinearZeroToOneWithPrecisionZero)
{
  IParam param;
  EXPECT_EQ(param.Type(), iplug::kTypeNone);
  EXPECT_EQ(param.Unit(), iplug::kUnitCustom);
  EXPECT_EQ(param.Value(), 0.0);
  EXPECT_DOUBLE_EQ(param.FromNormalized(0.25), 0.25);
  // Precision zero rounds the text, not the value: 0.25 is shown as "0" although FromNormalized
  // kept it.
  EXPECT_EQ(Display(param, 0.25), "0");
  EXPECT_EQ(param.GetShape().GetDisplayType(), IParam::kDisplayLinear);
}

TEST(IParam, InitDoubleNeverLeavesAnEmptyRange)
{
  IParam param;
  // Minimum and maximum are both 0, which would make normalising divide by zero. The maximum is
  // moved up by one step, to 0 + 0.5.
  param.InitDouble("Empty", 0.0, 0.0, 0.0, 0.5);
  double lo = -1.0, hi = -1.0;
  param.GetBounds(lo, hi);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 0.5);
  EXPECT_EQ(param.Type(), iplug::kTypeDouble);
}

TEST(IParam, PrecisionFollowsTheDecimalsOfTheStep)
{
  // Precision is the number of decimals needed to write the step: 0.25 needs two, 5.0 none. It
  // stops at six, so 1e-7 gives 6.
  const struct
  {
    double step;
    int precision;
  } cases[] = {{0.01, 2}, {0.25, 2}, {0.001, 3}, {1e-7, 6}, {5.0, 0}, {0.1, 1}, {0.00001, 5}};
  for (const auto& c : cases)
  {
    IParam param;
    param.InitDouble("P", 0.0, 0.0, 10.0, c.step);
    EXPECT_EQ(param.GetPrecision(), c.precision) << "step " << c.step;
  }
}

TEST(IParam, SteppedValuesRoundHalvesAwayFromZeroThenClamp)
{
  IParam param;
  param.InitDouble("Stepped", 0.0, -1.0, 1.0, 0.5, "", IParam::kFlagStepped);
  // The value is rounded to a multiple of the step before the range is applied: 0.74 / 0.5 = 1.48
  // goes to 1 step, 0.75 / 0.5 = 1.5 goes to 2 steps. 7.0 is a multiple already and is cut to 1.0.
  const struct
  {
    double in;
    double stored;
  } cases[] = {{0.25, 0.5}, {-0.25, -0.5}, {0.74, 0.5}, {0.75, 1.0}, {7.0, 1.0}, {-7.0, -1.0}};
  for (const auto& c : cases)
  {
    param.Set(c.in);
    EXPECT_EQ(param.Value(), c.stored) << "set " << c.in;
  }
}

TEST(IParam, NonFiniteValuesNeverReachTheParameter)
{
  IParam param;
  param.InitDouble("Gain", 0.3, 0.0, 1.0, 0.01);
  // Both setters ignore a bad value, so the parameter keeps 0.3 instead of jumping to a bound.
  for (double bad : {kNaN, kInf, -kInf})
  {
    param.Set(bad);
    param.SetNormalized(bad);
    EXPECT_EQ(param.Value(), 0.3);
  }
  // A constrained value is always finite, whatever the caller passes.
  EXPECT_EQ(param.Constrain(kNaN), 0.0);
  // Infinity still has a direction and goes to the bound on its side; NaN has none and ends at
  // 0.0, the minimum here.
  EXPECT_EQ(param.Constrain(kInf), 1.0);
  EXPECT_EQ(param.FromNormalized(kNaN), 0.0);
  EXPECT_EQ(param.ToNormalized(kNaN), 0.0);
}

TEST(IParam, NumbersAreShownWithSignNegationAndPrecision)
{
  IParam signed1;
  signed1.InitDouble("Sign", 0.0, -10.0, 10.0, 0.1, "", IParam::kFlagSignDisplay);
  IParam negated0;
  negated0.InitDouble("Neg", 0.0, -10.0, 10.0, 1.0, "", IParam::kFlagNegateDisplay);
  IParam plain2;
  plain2.InitDouble("Plain", 0.0, -10.0, 10.0, 0.01);

  // Zero gets no sign in either form, so -0.0 must not show a minus. The double nearest to 1.005
  // lies slightly below it, hence "1.00". At precision 0 halves round away from zero, so 2.5
  // negated is "-3", where printf rounding to even would give "-2".
  const struct
  {
    // A reference, so the parameters above have to outlive the table.
    const IParam& param;
    double value;
    const char* text;
  } cases[] = {
      {signed1, 2.5, "+2.5"}, {signed1, -2.5, "-2.5"}, {signed1, 0.0, "0.0"},  {negated0, 3.0, "-3"},
      {negated0, 0.0, "0"},   {negated0, -0.0, "0"},   {plain2, -0.0, "0.00"}, {plain2, 1.005, "1.00"},
      {negated0, 2.5, "-3"},  {negated0, -2.5, "3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Display(c.param, c.value), c.text) << "value " << c.value;
}

TEST(IParam, HugeValuesAreShownWithoutOverflow)
{
  IParam param;
  // 1e12 does not fit a 32-bit integer, whose limit is about 2.1e9, so the text for precision 0
  // must not pass through one.
  param.InitDouble("Huge", 0.0, -1e12, 1e12, 1.0);
  EXPECT_EQ(Display(param, 1e12), "1000000000000");
  EXPECT_EQ(Display(param, -1e12), "-1000000000000");
}

TEST(IParam, NormalisedDisplayGoesThroughTheShape)
{
  IParam param;
  param.InitDouble("Linear", 0.0, 0.0, 100.0, 1.0);
  std::string text;
  // The true marks 0.5 as normalised: it becomes 0.5 * 100 = 50 before it is formatted.
  param.GetDisplay(0.5, true, text);
  EXPECT_EQ(text, "50");
}

TEST(IParam, ExponentialShapeIsGeometric)
{
  IParam freq;
  freq.InitFrequency("Cutoff", 1000.0, 20.0, 20000.0, 0.1);
  // The middle of an exponential range is its geometric mean: sqrt(20 * 20000) = sqrt(400000),
  // about 632.46, far from the linear middle of 10010.
  EXPECT_NEAR(freq.FromNormalized(0.5), std::sqrt(20.0 * 20000.0), 0.05);
  EXPECT_NEAR(freq.FromNormalized(0.5), 632.46, 0.01);
  EXPECT_NEAR(freq.ToNormalized(632.46), 0.5, 1e-4);
  EXPECT_NEAR(freq.FromNormalized(0.0), 20.0, 1e-9);
  EXPECT_NEAR(freq.FromNormalized(1.0), 20000.0, 1e-9);
  EXPECT_EQ(freq.GetShape().GetDisplayType(), IParam::kDisplayLog);
  EXPECT_EQ(freq.Unit(), iplug::kUnitFrequency);

  IParam fromZero;
  // A minimum of 0 has no logarithm, so the curve starts from 1e-8 instead. That is why normalised
  // 0 gives 1e-8 and not 0.
  fromZero.InitFrequency("Rate", 10.0, 0.0, 100.0, 0.1);
  EXPECT_NEAR(fromZero.FromNormalized(0.0), 1e-8, 1e-20);
  EXPECT_NEAR(fromZero.FromNormalized(1.0), 100.0, 1e-9);
  EXPECT_EQ(fromZero.ToNormalized(0.0), 0.0); // log(0) is clamped, not NaN
}

TEST(IParam, PowerCurveShapeMapsBothWays)
{
  IParam param;
  // With exponent 2, 0.5 maps to 100 * 0.5^2 = 25, and back through sqrt(25 / 100) = 0.5.
  param.InitDouble("Curve", 0.0, 0.0, 100.0, 0.01, "", 0, "", IParam::ShapePowCurve(2.0));
  EXPECT_DOUBLE_EQ(param.FromNormalized(0.5), 25.0);
  EXPECT_DOUBLE_EQ(param.ToNormalized(25.0), 0.5);

  // The display type names the inverse of the curve: exponent 3 is shown as a cube root, 0.3 as
  // cubed. An exponent between the named ones still gets a type; 2.5 counts as square root, not
  // yet as cube root.
  const struct
  {
    double exponent;
    IParam::EDisplayType type;
  } cases[] = {{3.0, IParam::kDisplayCubeRoot}, {2.0, IParam::kDisplaySquareRoot},
               {0.3, IParam::kDisplayCubed},    {0.5, IParam::kDisplaySquared},
               {1.0, IParam::kDisplayLinear},   {2.5, IParam::kDisplaySquareRoot}};
  for (const auto& c : cases)
    EXPECT_EQ(IParam::ShapePowCurve(c.exponent).GetDisplayType(), c.type) << "exponent " << c.exponent;
}

TEST(IParam, ShapeIsClonedAndInitialisedWithTheRange)
{
  IParam param;
  IParam::ShapeExp shape; // not initialised: the parameter must initialise its own copy
  param.InitDouble("Exp", 100.0, 10.0, 1000.0, 1.0, "", 0, "", shape);
  // The geometric mean of 10 and 1000 is 100, which needs the range given to InitDouble.
  EXPECT_NEAR(param.FromNormalized(0.5), 100.0, 1e-9);
  // The caller's own shape still has its starting value, so one shape object can be passed to
  // several parameters.
  EXPECT_EQ(shape.mAdd, 1.0);
}

TEST(IParam, NormalisedValuesOutsideZeroToOneAreClamped)
{
  IParam param;
  // With exponent 0.5 a negative input would be the square root of a negative number, which is
  // NaN, so the clamp has to come before the power.
  param.InitDouble("Curve", 0.0, 0.0, 100.0, 0.01, "", 0, "", IParam::ShapePowCurve(0.5));
  EXPECT_EQ(param.FromNormalized(-0.5), 0.0);
  EXPECT_EQ(param.FromNormalized(1.5), 100.0);
  EXPECT_EQ(param.ToNormalized(500.0), 1.0);
  param.SetNormalized(-3.0);
  EXPECT_EQ(param.Value(), 0.0);
}

TEST(IParam, EnumTextsMatchExactly)
{
  IParam param;
  param.InitEnum("Switch", 0, {"Off", "On"});
  EXPECT_EQ(param.Type(), iplug::kTypeEnum);
  EXPECT_EQ(param.GetMax(), 1.0);
  EXPECT_TRUE(param.GetStepped());
  EXPECT_EQ(param.StringToValue("On"), 1.0);
  // The trailing space is not trimmed, and a text without a match falls back to 0.0, the same
  // value as "Off". StringToValue alone therefore cannot tell a failure from the first entry.
  EXPECT_EQ(param.StringToValue("On "), 0.0);
  EXPECT_EQ(param.StringToValue("1"), 0.0); // enumerated: no number reading
  EXPECT_EQ(Display(param, 1.0), "On");
}

TEST(IParam, EnumListFormTakesTheFurtherTexts)
{
  IParam param;
  // 1 is the default index and 3 the number of entries; the texts after the group "Osc" must match
  // that number.
  param.InitEnum("Wave", 1, 3, "", 0, "Osc", "Sine", "Saw", "Square");
  ASSERT_EQ(param.NDisplayTexts(), 3);
  double value = -1.0;
  EXPECT_STREQ(param.GetDisplayTextAtIdx(2, &value), "Square");
  EXPECT_EQ(value, 2.0);
  // An index outside the list returns an empty string, not null, and leaves value at the 2.0 of
  // the earlier call.
  EXPECT_STREQ(param.GetDisplayTextAtIdx(3, &value), "");
  EXPECT_STREQ(param.GetDisplayTextAtIdx(-1), "");
  EXPECT_EQ(value, 2.0);
  EXPECT_EQ(param.Value(), 1.0);
  EXPECT_STREQ(param.GetGroup(), "Osc");

  IParam bare;
  bare.InitEnum("Bare", 0, 4);
  EXPECT_EQ(bare.NDisplayTexts(), 0);
  // Without texts the entry count alone sets the range: 4 entries are 0 to 3.
  EXPECT_EQ(bare.GetMax(), 3.0);
}

TEST(IParam, InitOperationsSetTypeOnlyOnce)
{
  IParam boolParam;
  boolParam.InitBool("Active", true, "", 0, "", "No", "Yes");
  EXPECT_EQ(boolParam.Type(), iplug::kTypeBool);
  EXPECT_EQ(boolParam.Value(), 1.0);
  EXPECT_EQ(Display(boolParam, 0.0), "No");

  IParam intParam;
  intParam.InitInt("Voices", 4, 1, 16, "voices");
  EXPECT_EQ(intParam.Type(), iplug::kTypeInt);
  // A second Init call leaves the type at what the first one set, so this parameter still reports
  // an integer.
  intParam.InitDouble("Again", 0.0, 0.0, 1.0, 0.1);
  EXPECT_EQ(intParam.Type(), iplug::kTypeInt);

  IParam ms;
  ms.InitMilliseconds("Attack", 10.0, 0.0, 5000.0);
  EXPECT_EQ(ms.Type(), iplug::kTypeDouble);
  EXPECT_EQ(ms.Unit(), iplug::kUnitMilliseconds);
  EXPECT_EQ(ms.GetStep(), 1.0);
  IParam gain;
  gain.InitGain("Gain", -6.0, -70.0, 12.0, 0.5);
  EXPECT_EQ(gain.Unit(), iplug::kUnitDB);
  // The step of 0.5 gives one decimal.
  EXPECT_EQ(gain.GetPrecision(), 1);
}

TEST(IParam, DefaultIsKeptButValueIsConstrained)
{
  IParam param;
  param.InitDouble("Out of range", 5.0, 0.0, 1.0, 0.1);
  EXPECT_EQ(param.GetDefault(), 5.0);
  // The default of 5.0 is kept as given, while the current value is cut to the maximum of 1.0.
  EXPECT_EQ(param.Value(), 1.0);
}

TEST(IParam, LabelIsHiddenWhenTheValueHasADisplayText)
{
  IParam freq;
  freq.InitFrequency("Freq", 440.0, 20.0, 20000.0, 1.0);
  std::string text;
  freq.GetDisplayWithLabel(text);
  EXPECT_EQ(text, "440 Hz");

  IParam ms;
  ms.InitMilliseconds("Delay", 0.0, 0.0, 100.0);
  ms.SetDisplayText(0.0, "Off");
  ms.GetDisplayWithLabel(text);
  EXPECT_EQ(text, "Off");
  // The label rule looks at the value truncated to a whole number.
  ms.Set(0.4);
  // 0.4 truncates to 0, which has the text "Off", so the label is empty although 0.4 itself has no
  // text.
  EXPECT_STREQ(ms.GetLabel(), "");
  ms.Set(12.0);
  ms.GetDisplayWithLabel(text);
  EXPECT_EQ(text, "12 ms");
  // 12 has no display text, so passing false makes no difference here.
  ms.GetDisplayWithLabel(text, false);
  EXPECT_EQ(text, "12 ms");
}

TEST(IParam, EmptyDisplayTextFallsThroughToTheNumber)
{
  IParam param;
  param.InitInt("Steps", 0, 0, 10);
  param.SetDisplayText(2.0, "");
  param.SetDisplayText(3.0, "Three");
  EXPECT_EQ(Display(param, 2.0), "2");
  EXPECT_EQ(Display(param, 3.0), "Three");
  std::string text;
  // The last false skips the display texts, so even 3 is shown as a number.
  param.GetDisplay(3.0, false, text, false);
  EXPECT_EQ(text, "3");
}

TEST(IParam, DisplayFunctionReplacesTheNumber)
{
  IParam param;
  // The function gets the plain value and writes the whole text, so precision does not apply. Its
  // int() truncates; 0.5 * 100 is exactly 50, but 0.29 * 100 would come out as 28.
  param.InitDouble("Custom", 0.0, 0.0, 1.0, 0.01, "", 0, "", IParam::ShapeLinear(), iplug::kUnitCustom,
                   [](double value, std::string& display)
                   { display = "v=" + std::to_string(int(value * 100)); });
  EXPECT_EQ(Display(param, 0.5), "v=50");
}

TEST(IParam, TextIsReadAsANumberThenNegatedSteppedAndClamped)
{
  IParam param;
  param.InitDouble("Level", 0.0, -10.0, 10.0, 0.5, "", IParam::kFlagStepped | IParam::kFlagNegateDisplay);
  // Order matters: "  2.3 dB" is read as 2.3, negated to -2.3, and rounded from -4.6 steps to -5,
  // giving -2.5. "-40" becomes 40 and is then cut to 10. Text that is no finite number gives 0.0.
  const struct
  {
    const char* text;
    double value;
  } cases[] = {{"3", -3.0},  {"  2.3 dB", -2.5}, {"+1", -1.0}, {"-40", 10.0},
               {"abc", 0.0}, {"", 0.0},          {"nan", 0.0}};
  for (const auto& c : cases)
    EXPECT_EQ(param.StringToValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(IParam, TryStringToValueReportsTextThatIsNoValue)
{
  IParam freq;
  freq.InitFrequency("Freq", 440.0, 20.0, 20000.0, 1.0);
  freq.SetDisplayText(20.0, "Lowest");

  // Out of range is not a failure: "5" is accepted and raised to the minimum of 20. "1e999"
  // overflows a double and is refused like "inf", and "+-5" is refused for its two signs.
  const struct
  {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1000 Hz", true, 1000.0}, {"Lowest", true, 20.0}, {"5", true, 20.0},      {"abc", false, 0.0},
      {"", false, 0.0},          {"nan", false, 0.0},    {"inf", false, 0.0},    {"1e999", false, 0.0},
      {"+-5", false, 0.0},       {"-inf", false, 0.0},   {" 2e3", true, 2000.0},
  };
  for (const auto& c : cases)
  {
    // -123 lies outside the range, so finding it afterwards proves that a failed call left out
    // alone.
    double out = -123.0;
    EXPECT_EQ(freq.TryStringToValue(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.ok ? c.value : -123.0) << '"' << c.text << '"';
  }
  double out = 0.0;
  EXPECT_FALSE(freq.TryStringToValue(nullptr, out));

  IParam onOff;
  onOff.InitBool("Power", false);
  EXPECT_FALSE(onOff.TryStringToValue("maybe", out));
  // InitBool was given no texts here, so "on" has to match one of its built-in ones. The assertion
  // stops the test before out is read after a failure.
  ASSERT_TRUE(onOff.TryStringToValue("on", out));
  EXPECT_EQ(out, 1.0);
}

TEST(IParam, LongTextsAreCutToWholeCharacters)
{
  IParam param;
  // 40 characters are longer than the 31 bytes a name keeps.
  const std::string longName(40, 'n');
  // 30 ASCII bytes, then a two-byte character that does not fit into 31 bytes.
  const std::string label = std::string(30, 'l') + "\xC3\xA9";
  param.InitDouble(longName.c_str(), 0.0, 0.0, 1.0, 0.1, label.c_str(), 0, nullptr);
  EXPECT_EQ(std::string(param.GetName()), std::string(31, 'n'));
  EXPECT_EQ(std::string(param.GetLabel()), std::string(30, 'l'));
  // A null group is stored as an empty string, so GetGroup can be compared without a null check.
  EXPECT_STREQ(param.GetGroup(), "");
  param.SetDisplayText(0.5, std::string(50, 't').c_str());
  EXPECT_EQ(std::string(param.GetDisplayText(0.5)), std::string(31, 't'));
}

TEST(IParam, ValueCrossesThreadsWhole)
{
  IParam param;
  param.InitDouble("Shared", 0.0, 0.0, 1000.0, 0.5);
  // Atomic because the writer sets it while the loop below polls it; a plain bool would be a data
  // race.
  std::atomic<bool> done{false};
  std::thread writer(
      [&]
      {
        // Alternates between two values with different bytes, so a half-written double would match
        // neither.
        for (int i = 0; i < 20000; ++i)
          param.Set((i % 2) ? 250.5 : 750.0);
        done = true;
      });
  bool onlyWholeValues = true;
  while (!done)
  {
    const double v = param.Value();
    // 0.0 is allowed because the reader can run before the first Set. The result is gathered in a
    // flag and checked once after the join.
    onlyWholeValues = onlyWholeValues && (v == 0.0 || v == 250.5 || v == 750.0);
  }
  writer.join();
  EXPECT_TRUE(onlyWholeValues);
}
