// Draws every editor image and writes the sources that compile the images and the fonts into the
// editor library. Usage: korva-resource-generator <fonts folder> <output folder>
// The output folder receives EmbeddedImages.cpp, EmbeddedFonts.cpp and images/<name>.svg.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/TextStyles.h"
#include "resources/generator/AlgorithmDiagrams.h"
#include "resources/generator/ButtonImages.h"
#include "resources/generator/ByteArraySource.h"
#include "resources/generator/GlyphOutliner.h"
#include "resources/generator/WaveformImages.h"

namespace fs = std::filesystem;

namespace
{
// An empty file counts as a failure, just like one that cannot be opened, so main never embeds an
// empty font.
bool ReadFile(const fs::path& path, std::string& out)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return !out.empty();
}

bool WriteIfChanged(const fs::path& path, const std::string& text)
{
  // Leaves an unchanged file and its timestamp alone. If the old file is missing, unreadable or
  // empty, it is written anew.
  std::string old;
  if (ReadFile(path, old) && old == text) return true;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}
} // namespace

// Exits with 2 for wrong arguments, 1 when a font cannot be read or an output cannot be written,
// and 0 on success.
int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: %s <fonts folder> <output folder>\n", argv[0]);
    return 2;
  }
  const fs::path fonts = argv[1];
  const fs::path out = argv[2];
  std::error_code ec;
  // Creates the output folder along with images. A failure goes into ec instead of being thrown;
  // without the folder, the first image write then fails and ends the run with 1.
  fs::create_directories(out / "images", ec);

  // Opened before any drawing, because the diagrams and the buttons both outline their labels from
  // it.
  GlyphOutliner labelFont;
  if (!labelFont.Open((fonts / "Roboto-Regular.ttf").string()))
  {
    std::fprintf(stderr, "cannot read the label font in %s\n", fonts.c_str());
    return 1;
  }

  ImageList images;
  AddWaveformImages(images);
  AddAlgorithmDiagrams(images, labelFont);
  AddButtonImages(images, labelFont);

  ByteArraySource imageSource;
  for (const NamedImage& image : images)
  {
    // Each picture goes to two places: the embedded table and an SVG file of its own. The table
    // keeps the order of the Add calls above.
    imageSource.Add(image.name, image.svg);
    if (!WriteIfChanged(out / "images" / image.name, image.svg)) return 1;
  }
  if (!imageSource.Write((out / "EmbeddedImages.cpp").string(), "kEmbeddedImages")) return 1;

  ByteArraySource fontSource;
  for (const EditorFont& font : EDITOR_FONTS)
  {
    std::string bytes;
    if (!ReadFile(fonts / font.file, bytes))
    {
      std::fprintf(stderr, "cannot read %s\n", (fonts / font.file).c_str());
      return 1;
    }
    // The file name serves both as the path inside the fonts folder and as the name in the
    // embedded table.
    fontSource.Add(font.file, bytes);
  }
  if (!fontSource.Write((out / "EmbeddedFonts.cpp").string(), "kEmbeddedFonts")) return 1;
  return 0;
}
