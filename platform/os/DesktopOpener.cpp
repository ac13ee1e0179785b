/*
 * Starts the opener program as a child process and remembers its process id until Reap finds that
 * it has ended. Open reports whether the program started, not whether it managed to show the file.
 */
#include "platform/os/DesktopOpener.h"

#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace os
{

DesktopOpener::~DesktopOpener()
{
  Reap();
}

bool DesktopOpener::Open(const std::string& path)
{
  if (path.empty()) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string program = mProgram;
  std::string argument = path;
  // argv wants writable char pointers, hence the local copies, which outlive the spawn call.
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  mChildren.push_back(pid);
  return true;
}

void DesktopOpener::Reap()
{
  std::erase_if(mChildren,
                [](pid_t pid)
                {
                  int status = 0;
                  // With WNOHANG a result of 0 means still running, so that id stays in the list.
                  const pid_t r = waitpid(pid, &status, WNOHANG);
                  return r == pid || r < 0; // ended, or not ours to wait for any more
                });
}

} // namespace os
