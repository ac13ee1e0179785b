#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os
{

// An INI file as the private-profile functions know it: "[section]" lines, "key=value" lines,
// comments and anything else kept as they are. Section and key names compare case-insensitively.
// Setting a value changes only its own line, so other sections, keys and comments survive a save.
class IniFile
{
public:
  // Reads the file; false (and an empty file model) when it is missing, unreadable or too large.
  bool Load(const std::filesystem::path& path);
  void Parse(std::string_view text);

  // The value of the first matching key, blanks around it removed and one pair of enclosing quotes
  // stripped; nothing when the section or key is absent.
  std::optional<std::string> GetValue(std::string_view section, std::string_view key) const;
  // Replaces the key's value, else adds the key at the end of its section, else adds the section at
  // the end of the file.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);

  // The lines joined with the line ends the file had ("\r\n" when its first line ended so, else "\n").
  std::string ToText() const;
  // Writes ToText() atomically; false when the file could not be replaced.
  bool Save(const std::filesystem::path& path) const;

private:
  // Index of the "[section]" line, or -1.
  int FindSection(std::string_view section) const;
  // Index of the key's line within the section that starts at sectionLine, or -1.
  int FindKey(int sectionLine, std::string_view key) const;
  // The line after the section's last non-blank line.
  int SectionEnd(int sectionLine) const;

  std::vector<std::string> mLines;
  bool mCrLf = false;
};

// Numbers in the settings file, written and read the same way whatever the C locale says.
// "%f": six decimals, e.g. 1.250000; non-finite values give "0.000000".
std::string FormatFixedSixDecimals(double value);
// The leading number as the C library's text-to-double reads it (blanks, sign, digits, fraction,
// exponent, "inf", "nan"); 0 when the text starts with no number; infinity on overflow.
double ParseLeadingDouble(std::string_view text);
// The leading whole number as the C library's text-to-long reads it, saturated to the long range;
// 0 when the text starts with no number.
long ParseLeadingLong(std::string_view text);

} // namespace os
