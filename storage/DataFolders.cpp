/*
 * Finds the user's data folder and keeps the editor's scale and keyboard settings in an ini file
 * inside it. InitDataFolders runs the whole sequence: locate the paths, create the folder or read
 * the settings, then write them back. An empty path means that there is no data home;
 * InitDataFolders and WriteSettings then stop without touching the disk.
 */
#include "storage/DataFolders.h"

#include "platform/os/DataFolder.h"
#include "platform/os/IniFile.h"

#include <cmath>
#include <string>
#include <system_error>

namespace storage
{

namespace
{
constexpr const char* kSection = "settings";
constexpr const char* kScaleKey = "scale";
constexpr const char* kShowKeyboardKey = "showkeyboard";
constexpr float kMinScale = 0.8f;
constexpr float kMaxScale = 2.0f;
// The private-profile read fills a buffer of 200 characters.
constexpr std::size_t kMaxValueChars = 199;

// A value out of range falls back to 1.0 and is not moved to the nearer limit: "2.5" gives 1.0,
// not 2.0.
float ScaleFromText(const std::string& text)
{
  const float scale = static_cast<float>(os::ParseLeadingDouble(text.substr(0, kMaxValueChars)));
  // Compared as floats, so that the menu's own 0.8 read back from "0.800000" is in range.
  if (!std::isfinite(scale) || scale < kMinScale || scale > kMaxScale) return 1.0f;
  return scale;
}
} // namespace

DataFolders LocateDataFolders()
{
  DataFolders folders;
  const std::filesystem::path home = os::UserDataHome();
  if (home.empty()) return folders;
  // Joining an empty name adds the trailing separator; the joins below do not double it.
  folders.mDataFolder = home / "Tallowick" / "Korva" / "";
  folders.mSettingsPath = folders.mDataFolder / "settings.ini";
  folders.mPresetsFolder = folders.mDataFolder / "Presets";
  folders.mEnvelopesFolder = folders.mDataFolder / "Envelopes";
  folders.mManualPath = folders.mDataFolder / "Korva Manual.pdf";
  return folders;
}

UISettings ReadSettings(const std::filesystem::path& settingsPath)
{
  UISettings settings;
  os::IniFile file;
  file.Load(settingsPath);
  // The fallback texts here and for the keyboard must parse to the same values as the defaults in
  // UISettings.
  settings.mUIScale = ScaleFromText(file.GetValue(kSection, kScaleKey).value_or("1.0"));
  const std::string keyboard = file.GetValue(kSection, kShowKeyboardKey).value_or("1");
  settings.mShowKeyboard = os::ParseLeadingLong(keyboard.substr(0, kMaxValueChars)) > 0;
  return settings;
}

bool WriteSettings(const std::filesystem::path& settingsPath, const UISettings& settings)
{
  try
  {
    if (settingsPath.empty()) return false;
    os::IniFile file;
    // A file that is there but cannot be read is not replaced: its other lines would be lost.
    std::error_code error;
    // The link itself is examined, so a dangling link counts as present and is not replaced when
    // loading fails.
    const bool present = std::filesystem::exists(std::filesystem::symlink_status(settingsPath, error));
    // Failing to load an absent file is the normal first run: the two keys then make up a new
    // file.
    if (!file.Load(settingsPath) && present) return false;
    file.SetValue(kSection, kScaleKey, os::FormatFixedSixDecimals(settings.mUIScale));
    file.SetValue(kSection, kShowKeyboardKey, settings.mShowKeyboard ? "1" : "0");
    return file.Save(settingsPath);
  }
  catch (...)
  {
    return false;
  }
}

DataFolderSetup InitDataFolders()
{
  DataFolderSetup setup;
  try
  {
    // Assigned before the steps that may throw, so the caller still gets the paths if a later one
    // fails.
    setup.mFolders = LocateDataFolders();
    if (setup.mFolders.mDataFolder.empty()) return setup;
    std::error_code error;
    const bool present =
        std::filesystem::exists(std::filesystem::symlink_status(setup.mFolders.mDataFolder, error));
    if (!present)
      os::CreateFolderOneLevel(setup.mFolders.mDataFolder);
    else
      setup.mSettings = ReadSettings(setup.mFolders.mSettingsPath);
    // Writing back also repairs the file: a missing key is added, and a scale of 2.5, read as 1.0,
    // is stored as 1.0.
    WriteSettings(setup.mFolders.mSettingsPath, setup.mSettings);
  }
  catch (...)
  {
  }
  return setup;
}

} // namespace storage
