#pragma once

#include <string>
#include <vector>

// The editor's embedded fonts and images, made known to the toolkit's resource registry by file
// name. Registering runs once per process; every later call does nothing. Call it before the first
// editor loads a font or an image.
class EditorResources
{
public:
  static void Register();
  // File names of every embedded image and font, in table order.
  static std::vector<std::string> ImageNames();
  static std::vector<std::string> FontNames();
};
