#pragma once
// The plug-in with its own editor layout, headless, over a data folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "framework/PlugDescriptor.h"
#include "plugin/Korva.h"
#include "tests/host/Host.h"
#include "toolkit/HeadlessWindow.h"
#include "toolkit/IGraphics.h"

namespace layout_test
{

class KorvaLayout : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "korva-layout-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mDataHome = pattern;
    setenv("XDG_DATA_HOME", mDataHome.c_str(), 1);
    mDataFolder = std::filesystem::path(mDataHome) / "Tallowick" / "Korva";
    std::filesystem::create_directories(mDataFolder / "Presets");
  }
  void TearDown() override
  {
    Destroy();
    std::error_code ignored;
    std::filesystem::remove_all(mDataHome, ignored);
  }

  void Create()
  {
    mKorva = new Korva(iplug::InstanceInfo{&iplug::PluginDescriptor(), mHost.ClapHost()});
    ASSERT_TRUE(mKorva->clapPlugin()->init(mKorva->clapPlugin()));
    mKorva->SetMakeGraphicsFunction(
        [this]
        {
          auto* g = new iplug::igraphics::IGraphics(*mKorva, 1011, 718, 60, 1.f);
          g->SetWindow(std::make_unique<iplug::igraphics::HeadlessWindow>());
          return g;
        });
  }
  void Destroy()
  {
    if (!mKorva) return;
    mKorva->CloseWindow();
    mKorva->clapPlugin()->destroy(mKorva->clapPlugin());
    mKorva = nullptr;
  }
  iplug::igraphics::IGraphics& Open()
  {
    mKorva->OpenWindow(nullptr);
    return *mKorva->GetUI();
  }
  iplug::igraphics::HeadlessWindow& Window()
  {
    return *static_cast<iplug::igraphics::HeadlessWindow*>(mKorva->GetUI()->GetWindow());
  }

  std::string mDataHome;
  std::filesystem::path mDataFolder;
  testhost::Host mHost;
  Korva* mKorva = nullptr;
};

// The folder of the test program, inside the build folder: pictures never land in the sources,
// wherever the program is started from.
inline std::filesystem::path TestProgramFolder()
{
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::temp_directory_path() : exe.parent_path();
}

// Where the layout's pictures go: layout-pictures beside the test program (or $KORVA_PICTURES).
inline std::string PicturePath(const std::string& name)
{
  const char* dir = std::getenv("KORVA_PICTURES");
  const std::filesystem::path folder = dir ? std::filesystem::path(dir) : TestProgramFolder() / "layout-pictures";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

} // namespace layout_test
