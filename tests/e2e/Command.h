#pragma once

#include <string>

namespace e2e
{

struct CommandResult
{
  int exitCode = -1;  // -1 when the command could not run or was killed
  std::string output; // standard output (and standard error when the command line sends it there)
};

// Runs a shell command line through popen and collects what it prints.
CommandResult RunCommand(const std::string& commandLine);

// The text in single quotes for the shell.
std::string ShellQuote(const std::string& text);

} // namespace e2e
