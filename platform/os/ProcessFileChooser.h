#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace os
{

// The desktop's file chooser as a child process: zenity, else kdialog, started with an argument
// vector (no shell). The answer is read without blocking and handed to the caller's function from
// Poll, which the main thread calls regularly; a cancelled choice, a failed program or no program
// at all gives an empty path.
class ProcessFileChooser
{
public:
  enum class EMode
  {
    Open,
    Save
  };
  using DoneFunction = std::function<void(const std::string& path)>;

  ProcessFileChooser() = default;
  // A chooser still open is ended and reaped; its function is not called.
  ~ProcessFileChooser();
  ProcessFileChooser(const ProcessFileChooser&) = delete;
  ProcessFileChooser& operator=(const ProcessFileChooser&) = delete;

  // extension without the dot; folder and proposedName may be empty. A chooser still open is
  // ended first and answers with an empty path.
  void Choose(EMode mode, const std::string& extension, const std::string& folder,
              const std::string& proposedName, DoneFunction done);
  // Delivers the answer once it is there.
  void Poll();
  bool IsWaiting() const { return static_cast<bool>(mDone); }

  static std::vector<std::string> ZenityArguments(EMode mode, const std::string& extension,
                                                  const std::string& folder, const std::string& proposedName);
  static std::vector<std::string> KdialogArguments(EMode mode, const std::string& extension,
                                                   const std::string& folder,
                                                   const std::string& proposedName);

private:
  // False when the program cannot be started (not installed).
  bool Spawn(const std::vector<std::string>& args);
  void ReadAvailable();
  void Finish(const std::string& path);
  void EndChild();

  DoneFunction mDone;
  pid_t mPid = -1;
  int mOutFd = -1;
  std::string mOutput;
  bool mOutputClosed = false;
  int mExitStatus = -1;
};

} // namespace os
