/*
 * Runs shell commands and captures their output, and quotes text for use in such a command line.
 */
#include "tests/e2e/Command.h"

#include <cstdio>
#include <sys/wait.h>

namespace e2e
{

CommandResult RunCommand(const std::string& commandLine)
{
  CommandResult result;
  FILE* pipe = popen(commandLine.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t count;
  while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    result.output.append(buffer, count);
  // Called after reading to the end, so the command cannot block on a full pipe.
  const int status = pclose(pipe);
  if (status != -1 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

std::string ShellQuote(const std::string& text)
{
  std::string quoted = "'";
  // A quote closes, escapes and reopens the string: it's becomes 'it'\''s'.
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

} // namespace e2e
