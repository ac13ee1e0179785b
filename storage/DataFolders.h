#pragma once

#include <filesystem>

namespace storage
{

// The data folder and the paths below it: <data home>/Tallowick/Korva/.
struct DataFolders
{
  std::filesystem::path mDataFolder;      // .../Tallowick/Korva/ (with the trailing separator)
  std::filesystem::path mSettingsPath;    // mDataFolder + "settings.ini"
  std::filesystem::path mPresetsFolder;   // mDataFolder + "Presets"
  std::filesystem::path mEnvelopesFolder; // mDataFolder + "Envelopes"
  std::filesystem::path mManualPath;      // mDataFolder + "Korva Manual.pdf"
};

// The editor settings kept in section "settings" of the settings file.
struct UISettings
{
  float mUIScale = 1.0f;     // "scale": 0.8..2.0
  bool mShowKeyboard = true; // "showkeyboard"
};

// The paths below the user's data home ($XDG_DATA_HOME, else ~/.local/share). All empty when
// there is no data home.
DataFolders LocateDataFolders();

// Reads the settings; a missing file or key gives the default, a "scale" that is not a finite
// number within 0.8..2.0 gives 1.0, "showkeyboard" is on when its leading number is above 0.
UISettings ReadSettings(const std::filesystem::path& settingsPath);
// Writes both keys ("%f" and "%i" forms), keeping every other line of the file; atomic. False when
// the file could not be replaced, or is there but could not be read (it is then left alone).
bool WriteSettings(const std::filesystem::path& settingsPath, const UISettings& settings);

// Start-up: locate the folders; when the data folder is missing, create that one folder (not its
// parents) and use the default settings, else read them; then write the settings back.
// Failures are silent: they leave the defaults.
struct DataFolderSetup
{
  DataFolders mFolders;
  UISettings mSettings;
};
DataFolderSetup InitDataFolders();

} // namespace storage
