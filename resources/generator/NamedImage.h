#pragma once

#include <string>
#include <vector>

// One generated image: the resource file name the editor loads it by, and its SVG text.
struct NamedImage
{
  std::string name;
  std::string svg;
};

using ImageList = std::vector<NamedImage>;
