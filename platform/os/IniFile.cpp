/*
 * Keeps an INI file as a plain list of lines and edits it in place, and converts numbers to and
 * from text. Parse splits the text into mLines and notes the line-end style in mCrLf; lookups scan
 * those lines afresh each time, first for the section header, then for the key below it. No index
 * is kept, so an insertion has nothing else to update. ToText joins the lines again, and Save
 * hands the result to the atomic file writer.
 */
#include "platform/os/IniFile.h"

#include "platform/os/AtomicFile.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace os
{

namespace
{
// 1,048,576 bytes; a file of exactly this size still loads.
constexpr std::size_t kMaxIniBytes = 1 << 20;

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text)
{
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
  if (a.size() != b.size()) return false;
  // The casts matter: tolower is undefined for negative char values, which bytes above 127 are
  // where char is signed.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line)
{
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  // Text after the first "]" is ignored, so "[ Main ] x" names "Main". Without a "]" the line is
  // no header and does not end the section above it.
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

bool IsComment(std::string_view line)
{
  line = Trim(line);
  return !line.empty() && (line.front() == ';' || line.front() == '#');
}

std::string_view SkipLeadingBlanks(std::string_view text)
{
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  return text;
}
} // namespace

bool IniFile::Load(const std::filesystem::path& path)
{
  std::string text;
  if (!ReadSmallFile(path, kMaxIniBytes, text))
  {
    // Clears the lines of an earlier load, so that a failed load does not leave old values
    // readable.
    Parse({});
    return false;
  }
  Parse(text);
  return true;
}

void IniFile::Parse(std::string_view text)
{
  mLines.clear();
  mCrLf = false;
  bool first = true;
  while (!text.empty())
  {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    const bool crlf = !line.empty() && line.back() == '\r';
    if (crlf) line.remove_suffix(1);
    // The first line alone decides the style, and only if it has a line end; ToText then uses that
    // style for all lines, even in a file that mixed both.
    if (first && end != std::string_view::npos) mCrLf = crlf;
    first = false;
    mLines.emplace_back(line);
    // Text that ends in a line end leaves the loop at its condition instead, so "a\nb\n" gives two
    // lines and no empty third one.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

int IniFile::FindSection(std::string_view section) const
{
  for (std::size_t i = 0; i < mLines.size(); ++i)
  {
    const auto name = SectionName(mLines[i]);
    // The first match wins: keys under a second header of the same name are not found.
    if (name && EqualsNoCase(*name, section)) return static_cast<int>(i);
  }
  return -1;
}

int IniFile::FindKey(int sectionLine, std::string_view key) const
{
  for (std::size_t i = static_cast<std::size_t>(sectionLine) + 1; i < mLines.size(); ++i)
  {
    // The next header ends the search, so an equal key in a later section is not taken for this
    // one.
    if (SectionName(mLines[i])) break;
    if (IsComment(mLines[i])) continue;
    const std::size_t equals = mLines[i].find('=');
    if (equals == std::string::npos) continue;
    if (EqualsNoCase(Trim(std::string_view(mLines[i]).substr(0, equals)), key)) return static_cast<int>(i);
  }
  return -1;
}

int IniFile::SectionEnd(int sectionLine) const
{
  // Blank lines before the next header are not counted. For "[A]", "x=1", "", "[B]" with
  // sectionLine 0 the result is 2, so a new key lands right under "x=1" and the blank line still
  // separates the sections.
  int end = sectionLine + 1;
  for (std::size_t i = static_cast<std::size_t>(sectionLine) + 1; i < mLines.size(); ++i)
  {
    if (SectionName(mLines[i])) break;
    if (!Trim(mLines[i]).empty()) end = static_cast<int>(i) + 1;
  }
  return end;
}

std::optional<std::string> IniFile::GetValue(std::string_view section, std::string_view key) const
{
  const int sectionLine = FindSection(section);
  if (sectionLine < 0) return std::nullopt;
  const int keyLine = FindKey(sectionLine, key);
  if (keyLine < 0) return std::nullopt;
  const std::string& line = mLines[static_cast<std::size_t>(keyLine)];
  // FindKey accepts only lines with "=", so find succeeds here. Both split at the first one:
  // "a=b=c" has the key "a" and the value "b=c".
  std::string_view value = Trim(std::string_view(line).substr(line.find('=') + 1));
  // The size test keeps a lone quote character from counting as both ends of a pair. Blanks inside
  // the quotes survive, since trimming came before.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

void IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
  // The value is written as given, without added quotes. An existing line is replaced whole, so
  // its key takes the caller's spelling and any blanks around "=" go.
  std::string line;
  line.append(key).append("=").append(value);
  const int sectionLine = FindSection(section);
  if (sectionLine < 0)
  {
    std::string header("[");
    header.append(section).append("]");
    mLines.push_back(std::move(header));
    mLines.push_back(std::move(line));
    return;
  }
  const int keyLine = FindKey(sectionLine, key);
  if (keyLine >= 0)
  {
    mLines[static_cast<std::size_t>(keyLine)] = std::move(line);
    return;
  }
  mLines.insert(mLines.begin() + SectionEnd(sectionLine), std::move(line));
}

std::string IniFile::ToText() const
{
  const char* lineEnd = mCrLf ? "\r\n" : "\n";
  std::string text;
  for (const std::string& line : mLines)
    text.append(line).append(lineEnd);
  return text;
}

bool IniFile::Save(const std::filesystem::path& path) const
{
  try
  {
    return WriteFileAtomically(path, ToText());
  }
  catch (...)
  {
    return false;
  }
}

std::string FormatFixedSixDecimals(double value)
{
  if (!std::isfinite(value)) value = 0.0;
  // Room for the longest result: the largest double has 309 digits before the point, and sign,
  // point and six decimals make that 317 characters.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  if (result.ec != std::errc()) return "0.000000";
  return std::string(buffer, result.ptr);
}

double ParseLeadingDouble(std::string_view text)
{
  // from_chars skips no blanks and accepts no "+", so both are consumed here first.
  text = SkipLeadingBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-'))
  {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars takes no sign of its own here, so "+-1" is no number, as for strtod.
  if (text.empty() || text.front() == '+' || text.front() == '-') return 0.0;
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars leaves value unchanged in this case, so the exponent's sign has to tell the two
  // ends of the range apart: "1e-400" becomes 0 and "1e400" infinity.
  if (result.ec == std::errc::result_out_of_range)
  {
    // Too large gives infinity; too small (a negative exponent) gives a value near zero, which counts as 0.
    const std::string_view number = text.substr(0, static_cast<std::size_t>(result.ptr - text.data()));
    const std::size_t exponent = number.find_first_of("eE");
    const bool tiny =
        exponent != std::string_view::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  else if (result.ec != std::errc())
  {
    return 0.0;
  }
  return negative ? -value : value;
}

long ParseLeadingLong(std::string_view text)
{
  text = SkipLeadingBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-'))
  {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long value = 0;
  for (char c : text)
  {
    if (c < '0' || c > '9') break;
    const int digit = c - '0';
    // Tested before multiplying, because signed overflow is undefined. With a 64-bit long and the
    // digit 8 the limit is 922337203685477579. The text of LONG_MIN itself also exceeds it, and
    // gets its correct value from this return.
    if (value > (LONG_MAX - digit) / 10) return negative ? LONG_MIN : LONG_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

} // namespace os
