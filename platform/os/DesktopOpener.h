#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace os
{

// Opens a file with the desktop's opener (xdg-open), started with an argument vector (no shell, so
// nothing in the path is interpreted). The children are reaped without waiting, from Reap, which
// the main thread calls regularly; one still running at destruction is left to the system.
class DesktopOpener
{
public:
  DesktopOpener() = default;
  ~DesktopOpener();
  DesktopOpener(const DesktopOpener&) = delete;
  DesktopOpener& operator=(const DesktopOpener&) = delete;

  // False when the opener could not be started.
  bool Open(const std::string& path);
  void Reap();
  int NumRunning() const { return static_cast<int>(mChildren.size()); }

  // The opener's program; tests point it elsewhere.
  std::string mProgram = "xdg-open";

private:
  std::vector<pid_t> mChildren;
};

} // namespace os
