#pragma once

#include <cstddef>

// A file compiled into the library: its file name and bytes. The tables are generated at build time
// (fonts from resources/fonts, images drawn by the resource generator).
struct EmbeddedResource
{
  const char* name;
  const unsigned char* data;
  size_t size;
};

extern const EmbeddedResource kEmbeddedFonts[];
extern const size_t kEmbeddedFontsCount;
extern const EmbeddedResource kEmbeddedImages[];
extern const size_t kEmbeddedImagesCount;
