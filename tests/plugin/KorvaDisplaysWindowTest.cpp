// What the editor's displays show in the real window, at 100 % and 200 %: the information display
// at opening and after the link switch, a preset name longer than the preset bar, and a message
// with a word longer than the message box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "controls/IMessageboxControl.h"
#include "controls/IParamDisplayControl.h"
#include "controls/IVTWDiskPresetManagerControl.h"
#include "plugin/Korva.h"
#include "tests/storage/SysexBankBuilder.h"
#include "toolkit/ITextControl.h"

// Last: it brings in Xlib.
#include "tests/plugin/KorvaChooserWindowFixture.h"

namespace
{

namespace fs = std::filesystem;
using iplug::igraphics::IRECT;

// The information display's frame and, inside it, where its parameter name and value lines draw.
const IRECT kInfoDisplay(722, 502, 999, 619);
const IRECT kInfoParameterLines(724, 562, 997, 617);
constexpr float kLinkX = 27, kLinkY = 58;
constexpr uint32_t kPresetBarColour = 0x0F0F0F;

class KorvaDisplaysWindow : public plugin_window_test::KorvaChooserWindow
{
protected:
  iplug::igraphics::IParamDisplayControl& Display() { return *mKorva->GetParamDisplay(); }
  // The display's body colour, from a corner no text reaches.
  uint32_t DisplayBody(const plugin_window_test::Capture& c)
  {
    return c.DevicePixel(static_cast<int>(996 * mScale), static_cast<int>(507 * mScale));
  }
};

TEST_F(KorvaDisplaysWindow, InformationDisplayOpensWithItsParameterLinesEmpty)
{
  AtBothScales(
      [&]
      {
        EXPECT_EQ(Display().mParamName, "");
        EXPECT_EQ(Display().mParamValue, "");
        const plugin_window_test::Capture opened = Shoot("info-display-opened" + ScaleSuffix());
        EXPECT_EQ(opened.PixelsOtherThan(DisplayBody(opened), kInfoParameterLines.L, kInfoParameterLines.T,
                                         kInfoParameterLines.R, kInfoParameterLines.B),
                  0);

        // A hover fills them; the next opening starts empty again.
        MoveTo(235, 100); // operator A's phase knob
        EXPECT_EQ(Display().mParamName, "Operator A Phase");
        ASSERT_NO_FATAL_FAILURE(Reopen());
        EXPECT_EQ(Display().mParamName, "");
        EXPECT_EQ(Display().mParamValue, "");
        const plugin_window_test::Capture reopened = Shoot("info-display-reopened" + ScaleSuffix());
        EXPECT_EQ(reopened.PixelsOtherThan(DisplayBody(reopened), kInfoParameterLines.L,
                                           kInfoParameterLines.T, kInfoParameterLines.R,
                                           kInfoParameterLines.B),
                  0);
      });
}

TEST_F(KorvaDisplaysWindow, LinkReadoutFollowsAClickWithoutAMove)
{
  AtBothScales(
      [&]
      {
        MoveTo(kLinkX, kLinkY);
        ASSERT_EQ(Display().mParamName, "Operator Link");
        ASSERT_EQ(Display().mParamValue, "Off");
        for (const char* expected : {"On", "Off"})
        {
          Button(true);
          Button(false);
          EXPECT_EQ(Display().mParamValue, expected);
          const plugin_window_test::Capture clicked =
              Shoot(std::string("link-clicked-") + expected + ScaleSuffix());
          // What a move over the switch shows is what the click already showed.
          MoveTo(kLinkX + 1, kLinkY);
          const plugin_window_test::Capture moved =
              Shoot(std::string("link-moved-") + expected + ScaleSuffix());
          EXPECT_EQ(
              clicked.DifferingPixels(moved, kInfoDisplay.L, kInfoDisplay.T, kInfoDisplay.R, kInfoDisplay.B),
              0)
              << expected;
          MoveTo(kLinkX, kLinkY);
        }
        EXPECT_EQ(Display().mParamValue, "Off");
      });
}

TEST_F(KorvaDisplaysWindow, LongPresetNameStaysInsideThePresetBar)
{
  const std::string longName = "Analogue Brass Section with a Slow Swell, Chorus and a Long Hall";
  Start(1.0);
  if (IsSkipped() || HasFatalFailure()) return;
  // The only preset: loaded when the plug-in starts.
  ASSERT_TRUE(mKorva->SavePreset((mDataFolder / "Presets" / (longName + ".preset")).string()));
  for (const double scale : {1.0, 2.0})
  {
    ASSERT_NO_FATAL_FAILURE(Restart(scale));
    auto& name = *dynamic_cast<iplug::igraphics::ITextControl*>(
        mKorva->GetUI()->GetControlWithTag(iplug::igraphics::IVTWDiskPresetManagerControl::kNameTag));
    ASSERT_STREQ(name.GetStr(), longName.c_str());
    const plugin_window_test::Capture opened = Shoot("preset-bar-long-name" + ScaleSuffix());

    // Only the name redraws: nothing of the long one is left.
    name.SetStr("Short");
    const plugin_window_test::Capture shorter = Shoot("preset-bar-shorter-name" + ScaleSuffix());
    mKorva->GetUI()->SetAllControlsDirty();
    const plugin_window_test::Capture whole = Shoot("preset-bar-shorter-name-redrawn" + ScaleSuffix());
    EXPECT_EQ(shorter.DifferingPixels(whole, 0, 0, 1011, 31), 0);

    // The long name leaves the next button, the save button and the space between them alone and
    // reaches the end of its place.
    EXPECT_EQ(opened.DifferingPixels(whole, 631, 0, 760, 31), 0);
    EXPECT_GT(opened.PixelsOtherThan(kPresetBarColour, 600, 6, 630, 24), 0);
  }
}

TEST_F(KorvaDisplaysWindow, MessageWithALongBankNameWrapsInsideTheBox)
{
  // The bank's file name is its folder's name: 251 characters without a space.
  std::string bankName;
  while (bankName.size() < 251)
    bankName += "WideBankName";
  bankName.resize(251);
  const fs::path bank = fs::path(mDataHome) / (bankName + ".syx");
  sysex_test::WriteBytes(bank, sysex_test::MakeBank({}));
  AtBothScales(
      [&]
      {
        iplug::igraphics::IMessageboxControl& box = *mKorva->GetMessageBox();
        ChooserAnswers({bank.string()});
        // The cog's main menu, "Import Sysex...".
        ChooseInMenu(988, 15, IRECT(978, 30, 978, 30), {1});
        WaitForChooser();
        ASSERT_FALSE(box.IsHidden());
        ASSERT_NE(box.mMessage.find(bankName), std::string::npos) << box.mMessage;
        const plugin_window_test::Capture imported = Shoot("message-long-bank-name" + ScaleSuffix());

        // The same box with a message that fits: outside the message's area nothing differs.
        const std::string message = box.mMessage;
        box.mMessage = "Short.";
        box.SetDirty(false);
        const plugin_window_test::Capture fits = Shoot("message-short" + ScaleSuffix());
        const IRECT& b = box.GetBoxRECT();
        EXPECT_EQ(imported.DifferingPixels(fits, b.R - 15, b.T, 1011, b.B), 0); // right margin and beyond
        EXPECT_EQ(imported.DifferingPixels(fits, 0, b.B, 1011, 718), 0);        // below the box
        // The message is all there, down to its last line.
        EXPECT_GT(imported.DifferingPixels(fits, b.L + 66, b.T + 100, b.R - 16, b.B), 0);

        box.mMessage = message;
        ClickAt(box.GetOKRECT().MW(), box.GetOKRECT().MH());
        EXPECT_TRUE(box.IsHidden());
        fs::remove_all(mDataFolder / "Presets" / bankName);
      });
}

} // namespace
