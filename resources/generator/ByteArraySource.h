#pragma once

#include <string>
#include <vector>

// Writes a C++ source that holds named byte arrays and a table of them, for compiling resources into
// the library. The table is `const EmbeddedResource <tableName>[]` with its count `<tableName>Count`.
class ByteArraySource
{
public:
  void Add(const std::string& name, const std::string& bytes);
  // Only rewrites the file when its text changed, so unchanged resources are not recompiled.
  bool Write(const std::string& path, const std::string& tableName) const;

private:
  std::vector<std::pair<std::string, std::string>> mEntries;
};
