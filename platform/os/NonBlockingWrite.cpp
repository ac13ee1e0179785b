#include "platform/os/NonBlockingWrite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace os
{

namespace
{
// SIGPIPE blocked for the calling thread while it lives; one the write raised is taken back before
// the mask is restored, unless one was already pending before (that one is not ours to take).
class SigPipeBlock
{
public:
  SigPipeBlock()
  {
    sigemptyset(&mSet);
    sigaddset(&mSet, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    mWasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &mSet, &mOld);
  }
  ~SigPipeBlock()
  {
    if (mRaised && !mWasPending)
    {
      const timespec zero{};
      while (sigtimedwait(&mSet, nullptr, &zero) == -1 && errno == EINTR)
      {
      }
    }
    pthread_sigmask(SIG_SETMASK, &mOld, nullptr);
  }
  void Raised() { mRaised = true; }

private:
  sigset_t mSet;
  sigset_t mOld;
  bool mWasPending = false;
  bool mRaised = false;
};
} // namespace

size_t WriteWithoutBlocking(int fd, const char* data, size_t size)
{
  if (fd < 0 || !data || size == 0) return 0;
  pollfd p{fd, POLLOUT, 0};
  if (poll(&p, 1, 0) != 1 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) || !(p.revents & POLLOUT)) return 0;

  const int savedErrno = errno;
  SigPipeBlock block;
  const ssize_t written = write(fd, data, std::min<size_t>(size, PIPE_BUF));
  if (written < 0 && errno == EPIPE) block.Raised();
  errno = savedErrno;
  return written > 0 ? static_cast<size_t>(written) : 0;
}

} // namespace os
