#pragma once
// The in-process editor window with the desktop's chooser stood in for: a "zenity" first on PATH that
// answers as zenity does (the chosen path as typed, one line) and keeps the arguments of every
// question. Include after every other header (it brings in Xlib).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/plugin/KorvaPluginWindowFixture.h"

namespace plugin_window_test
{

class KorvaChooserWindow : public KorvaPluginWindow
{
protected:
  void SetUp() override
  {
    KorvaPluginWindow::SetUp();
    if (const char* path = std::getenv("PATH")) mOldPath = path;
  }
  void TearDown() override
  {
    KorvaPluginWindow::TearDown();
    setenv("PATH", mOldPath.c_str(), 1);
  }

  // From now on the desktop's chooser is a "zenity" that gives these answers, one per question, as
  // zenity prints them (the path as typed, one line; an empty answer is a cancel), and records the
  // arguments of every question in zenity-arguments.txt.
  void ChooserAnswers(const std::vector<std::string>& answers)
  {
    const fs::path bin = fs::path(mDataHome) / "bin";
    fs::create_directories(bin);
    fs::remove(ChooserFile("zenity-arguments.txt"));
    std::ofstream out(ChooserFile("zenity-answers.txt"));
    for (const std::string& answer : answers)
      out << answer << "\n";
    out.close();
    const fs::path zenity = bin / "zenity";
    std::ofstream(zenity) << "#!/bin/sh\n"
                          << "printf '%s\\n' \"$@\" -- >> '" << ChooserFile("zenity-arguments.txt") << "'\n"
                          << "answer=$(head -n 1 '" << ChooserFile("zenity-answers.txt") << "')\n"
                          << "sed -i 1d '" << ChooserFile("zenity-answers.txt") << "'\n"
                          << "[ -n \"$answer\" ] || exit 1\n"
                          << "printf '%s\\n' \"$answer\"\n";
    fs::permissions(zenity, fs::perms::owner_all);
    setenv("PATH", (bin.string() + ":" + mOldPath).c_str(), 1);
  }
  std::string ChooserArguments() const
  {
    std::ifstream in(ChooserFile("zenity-arguments.txt"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The host's loop until the chooser has given every answer and the plug-in has taken the last.
  void WaitForChooser()
  {
    for (int i = 0; i < 400 && (!fs::exists(ChooserFile("zenity-arguments.txt")) ||
                                fs::file_size(ChooserFile("zenity-answers.txt")) > 0);
         ++i)
      Pump(1);
    Pump(20);
  }
  std::string ChooserFile(const char* name) const { return (fs::path(mDataHome) / name).string(); }

  std::string mOldPath;
};

} // namespace plugin_window_test
