#pragma once

#include <algorithm>
#include <string>

namespace iplug
{

// What the plug-in class tells the framework about itself; passed by value to the bases.
// Texts are owned copies, so a Config never points at memory of its maker.
struct Config
{
  int nParams = 0;
  int nPresets = 0;
  std::string channelIOStr;
  std::string pluginName;
  std::string productName;
  std::string mfrName;
  int vendorVersion = 0; // (major << 16) + (minor << 8) + patch
  int uniqueID = 0;      // four-character code of the plug-in
  int mfrID = 0;         // four-character code of the maker
  int latency = 0;       // samples
  bool plugDoesMidiIn = false;
  bool plugDoesMidiOut = false;
  bool plugDoesMPE = false;
  bool plugDoesChunks = false;
  int plugType = 0; // 1: instrument
  bool plugHasUI = false;
  int plugWidth = 0;
  int plugHeight = 0;
  int plugMinWidth = 0; // resize limits, kept sorted: min never above max
  int plugMaxWidth = 0;
  int plugMinHeight = 0;
  int plugMaxHeight = 0;
  bool plugHostResize = false;
  std::string bundleID;
  std::string appGroupID;

  Config() = default;

  Config(int nParams, int nPresets, const char* channelIOStr, const char* pluginName, const char* productName,
         const char* mfrName, int vendorVersion, int uniqueID, int mfrID, int latency, bool plugDoesMidiIn,
         bool plugDoesMidiOut, bool plugDoesMPE, bool plugDoesChunks, int plugType, bool plugHasUI,
         int plugWidth, int plugHeight, int plugMinWidth, int plugMaxWidth, int plugMinHeight,
         int plugMaxHeight, bool plugHostResize, const char* bundleID = "", const char* appGroupID = "")
      : nParams(nParams), nPresets(nPresets), channelIOStr(Text(channelIOStr)), pluginName(Text(pluginName)),
        productName(Text(productName)), mfrName(Text(mfrName)), vendorVersion(vendorVersion),
        uniqueID(uniqueID), mfrID(mfrID), latency(latency), plugDoesMidiIn(plugDoesMidiIn),
        plugDoesMidiOut(plugDoesMidiOut), plugDoesMPE(plugDoesMPE), plugDoesChunks(plugDoesChunks),
        plugType(plugType), plugHasUI(plugHasUI), plugWidth(plugWidth), plugHeight(plugHeight),
        plugMinWidth(std::min(plugMinWidth, plugMaxWidth)),
        plugMaxWidth(std::max(plugMinWidth, plugMaxWidth)),
        plugMinHeight(std::min(plugMinHeight, plugMaxHeight)),
        plugMaxHeight(std::max(plugMinHeight, plugMaxHeight)), plugHostResize(plugHostResize),
        bundleID(Text(bundleID)), appGroupID(Text(appGroupID))
  {
  }

private:
  static const char* Text(const char* s) { return s ? s : ""; }
};

} // namespace iplug
