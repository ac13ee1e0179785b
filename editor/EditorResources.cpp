/*
 * Hands the compiled-in font and image tables to the toolkit's registry, and lists their file
 * names straight from the tables, so the lists do not depend on registration having run.
 */
#include "editor/EditorResources.h"

#include <mutex>

#include "editor/EmbeddedResource.h"
#include "toolkit/ResourceRegistry.h"

namespace
{
void RegisterTable(const EmbeddedResource* table, size_t count)
{
  // Passes on the tables' own pointers, which stay valid for as long as the library is loaded.
  for (size_t i = 0; i < count; ++i)
    iplug::igraphics::ResourceRegistry::Register(table[i].name, table[i].data, table[i].size);
}

std::vector<std::string> Names(const EmbeddedResource* table, size_t count)
{
  std::vector<std::string> names;
  names.reserve(count);
  for (size_t i = 0; i < count; ++i)
    names.emplace_back(table[i].name);
  return names;
}
} // namespace

void EditorResources::Register()
{
  // Threads that arrive during the first call wait until both tables are in, so none returns to a
  // half-filled registry.
  static std::once_flag once;
  std::call_once(once,
                 []
                 {
                   RegisterTable(kEmbeddedFonts, kEmbeddedFontsCount);
                   RegisterTable(kEmbeddedImages, kEmbeddedImagesCount);
                 });
}

std::vector<std::string> EditorResources::ImageNames()
{
  return Names(kEmbeddedImages, kEmbeddedImagesCount);
}

std::vector<std::string> EditorResources::FontNames()
{
  return Names(kEmbeddedFonts, kEmbeddedFontsCount);
}
