#include "platform/os/ProcessFileChooser.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace os
{

namespace
{

constexpr size_t kMaxOutputBytes = 64 * 1024; // far more than any path a chooser prints

// An empty name yields the folder with a trailing slash: "/music" becomes "/music/". An empty
// folder yields the name alone.
std::string Joined(const std::string& folder, const std::string& name)
{
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

ProcessFileChooser::~ProcessFileChooser()
{
  EndChild();
}

std::vector<std::string> ProcessFileChooser::ZenityArguments(EMode mode, const std::string& extension,
                                                             const std::string& folder,
                                                             const std::string& proposedName)
{
  std::vector<std::string> args{"zenity", "--file-selection"};
  if (mode == EMode::Save)
  {
    args.push_back("--save");
    args.push_back("--confirm-overwrite");
  }
  // A trailing slash makes zenity open the folder rather than select it.
  const std::string start = mode == EMode::Save ? Joined(folder, proposedName) : Joined(folder, "");
  if (!start.empty()) args.push_back("--filename=" + start);
  if (!extension.empty()) args.push_back("--file-filter=*." + extension);
  return args;
}

std::vector<std::string> ProcessFileChooser::KdialogArguments(EMode mode, const std::string& extension,
                                                              const std::string& folder,
                                                              const std::string& proposedName)
{
  std::vector<std::string> args{"kdialog", mode == EMode::Save ? "--getsavefilename" : "--getopenfilename"};
  std::string start = mode == EMode::Save ? Joined(folder, proposedName) : folder;
  args.push_back(start.empty() ? "." : start);
  if (!extension.empty()) args.push_back("*." + extension);
  return args;
}

void ProcessFileChooser::Choose(EMode mode, const std::string& extension, const std::string& folder,
                                const std::string& proposedName, DoneFunction done)
{
  if (mDone) Finish(""); // the earlier question is dropped, answered as cancelled
  EndChild();
  mDone = std::move(done);
  if (!mDone) return;
  // kdialog is tried only when zenity cannot be started; a zenity that starts and then fails gives
  // an empty answer.
  if (Spawn(ZenityArguments(mode, extension, folder, proposedName))) return;
  if (Spawn(KdialogArguments(mode, extension, folder, proposedName))) return;
  // No chooser: the empty answer still comes from Poll, like every other answer.
}

bool ProcessFileChooser::Spawn(const std::vector<std::string>& args)
{
  int fds[2];
  // Close-on-exec keeps both pipe ends out of other programs the process starts; the copy that
  // dup2 makes as descriptor 1 does not carry the flag, so the chooser keeps its output.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  // The pointers refer to the strings in args, which must stay unchanged until the spawn call
  // returns.
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end, or its reads would never see the end of the stream.
  close(fds[1]);
  if (err != 0)
  {
    close(fds[0]);
    return false;
  }
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  mPid = pid;
  mOutFd = fds[0];
  mOutput.clear();
  mOutputClosed = false;
  mExitStatus = -1;
  return true;
}

void ProcessFileChooser::ReadAvailable()
{
  if (mOutFd < 0) return;
  char buffer[4096];
  while (true)
  {
    const ssize_t n = read(mOutFd, buffer, sizeof(buffer));
    if (n > 0)
    {
      // Beyond the cap the bytes are still read but dropped, so the child does not block on a full
      // pipe. The test precedes the append, so the text can pass the cap by part of one buffer:
      // 65535 + 4096 = 69631 bytes at most.
      if (mOutput.size() < kMaxOutputBytes) mOutput.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) mOutputClosed = true;
    return; // EAGAIN: nothing more for now
  }
}

void ProcessFileChooser::Poll()
{
  if (!mDone) return;
  if (mPid < 0)
  {
    Finish(""); // no chooser could be started
    return;
  }
  ReadAvailable();
  if (mExitStatus < 0)
  {
    int status = 0;
    const pid_t r = waitpid(mPid, &status, WNOHANG);
    if (r == mPid)
      mExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
    else if (r < 0)
      mExitStatus = 255;
  }
  // A helper the chooser left behind may keep the pipe open: the exit decides.
  if (mExitStatus < 0) return;
  ReadAvailable();
  close(mOutFd);
  mOutFd = -1;
  mPid = -1;
  std::string path;
  if (mExitStatus == 0)
  {
    // The chooser ends its answer with one line break; a name may hold others (and any other byte).
    path = mOutput;
    if (!path.empty() && path.back() == '\n') path.pop_back();
  }
  Finish(path);
}

void ProcessFileChooser::Finish(const std::string& path)
{
  // The function may destroy this object: nothing of it is used after the call.
  DoneFunction done = std::move(mDone);
  // A moved-from std::function has an unspecified value; clearing it makes IsWaiting false before
  // the caller's function runs.
  mDone = nullptr;
  if (done) done(path);
}

void ProcessFileChooser::EndChild()
{
  // The id is still ours here: Poll resets it to -1 once the child is reaped, so the kill cannot
  // reach a process that has since taken the number.
  if (mPid > 0)
  {
    kill(mPid, SIGKILL); // killed outright, so reaping it cannot block
    int status = 0;
    while (waitpid(mPid, &status, 0) < 0 && errno == EINTR)
    {
    }
  }
  mPid = -1;
  if (mOutFd >= 0) close(mOutFd);
  mOutFd = -1;
  mOutput.clear();
}

} // namespace os
