/*
 * Collects named byte strings and prints them as C++ source. Write emits one numbered array per
 * entry, in the order of the Add calls, and then the table that points to them.
 */
#include "resources/generator/ByteArraySource.h"

#include <fstream>
#include <sstream>

void ByteArraySource::Add(const std::string& name, const std::string& bytes)
{
  mEntries.emplace_back(name, bytes);
}

bool ByteArraySource::Write(const std::string& path, const std::string& tableName) const
{
  std::string text = "// Generated at build time by korva-resource-generator; not edited by hand.\n"
                     "#include \"editor/EmbeddedResource.h\"\n\nnamespace\n{\n";
  static const char* kHex = "0123456789abcdef";
  for (size_t i = 0; i < mEntries.size(); ++i)
  {
    const std::string& bytes = mEntries[i].second;
    text += "const unsigned char kData" + std::to_string(i) + "[] = {";
    for (size_t j = 0; j < bytes.size(); ++j)
    {
      if (j % 24 == 0) text += "\n";
      // Made unsigned first, since a negative char would index outside kHex. The byte 0xc3 gives
      // digits 12 and 3, printed as 0xc3.
      const auto b = static_cast<unsigned char>(bytes[j]);
      text += "0x";
      text += kHex[b >> 4];
      text += kHex[b & 15];
      text += ",";
    }
    text += "\n};\n";
  }
  // A const at namespace scope is local to its source file by default; extern makes the table and
  // its count visible to the linker.
  text += "} // namespace\n\nextern const EmbeddedResource " + tableName + "[] = {\n";
  for (size_t i = 0; i < mEntries.size(); ++i)
    text += "    {\"" + mEntries[i].first + "\", kData" + std::to_string(i) + ", sizeof(kData" +
            std::to_string(i) + ")},\n";
  text += "};\nextern const size_t " + tableName + "Count = " + std::to_string(mEntries.size()) + ";\n";

  // Compared in binary mode, so line ending translation cannot make equal text look different.
  std::ifstream old(path, std::ios::binary);
  if (old)
  {
    std::stringstream ss;
    ss << old.rdbuf();
    if (ss.str() == text) return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}
