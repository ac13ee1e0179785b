#pragma once
// A private X server for GUI tests: Xvfb on a free display number, DISPLAY pointed at it for a
// scope, and window captures written as PNG. Include after every other header: Xlib's macros
// (None, Status, True, ...) must not meet them.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace xvfb_test
{

inline bool FindOnPath(const char* program)
{
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  while (start <= dirs.size())
  {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// An Xvfb of this test. The server picks a free display number itself and tells it through a pipe
// once it takes connections, so that tests starting servers side by side never share one. It does
// not reset when its last client leaves, which would refuse the connections made right after.
class XvfbServer
{
public:
  ~XvfbServer() { Stop(); }

  bool Start()
  {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const bool started = Launch(fds[1]) && ReadDisplayNumber(fds[0]);
    close(fds[0]);
    if (!started) Stop();
    return started;
  }

  const std::string& Name() const { return mName; }
  // The screen's size and depth, set before Start; large editors at large scales need more.
  std::string mScreen = "1280x1024x24";

  void Stop()
  {
    if (mPid <= 0) return;
    kill(mPid, SIGTERM);
    int status = 0;
    waitpid(mPid, &status, 0);
    mPid = -1;
  }

private:
  // Spawns the server with the pipe's write end; closes that end here either way.
  bool Launch(int writeFd)
  {
    std::vector<std::string> args{"Xvfb",      "-displayfd", std::to_string(writeFd),
                                  "-screen",   "0",          mScreen,
                                  "-nolisten", "tcp",        "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int err = posix_spawnp(&mPid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(writeFd);
    if (err != 0) mPid = -1;
    return err == 0;
  }

  // The number the server writes when ready, within ten seconds.
  bool ReadDisplayNumber(int readFd)
  {
    std::string digits;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
    {
      pollfd p{readFd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      if (read(readFd, &c, 1) != 1) return false; // the server ended before it was ready
      if (c == '\n') break;
      if (c < '0' || c > '9') return false;
      digits += c;
    }
    if (digits.empty()) return false;
    digits.insert(digits.begin(), ':'); // not ":" + digits, which gcc 12 warns about falsely
    mName = digits;
    return true;
  }

  pid_t mPid = -1;
  std::string mName;
};

class ScopedDisplayVariable
{
public:
  explicit ScopedDisplayVariable(const std::string& name)
  {
    if (const char* old = std::getenv("DISPLAY")) mOld = old;
    setenv("DISPLAY", name.c_str(), 1);
  }
  ~ScopedDisplayVariable()
  {
    if (mOld.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", mOld.c_str(), 1);
  }

private:
  std::string mOld;
};

inline std::vector<Window> ChildrenOf(Display* d, Window w)
{
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned n = 0;
  std::vector<Window> result;
  if (XQueryTree(d, w, &root, &parent, &children, &n))
  {
    result.assign(children, children + n);
    if (children) XFree(children);
  }
  return result;
}

// The window's pixels into a PNG; false when either step fails.
inline bool CaptureToPng(Display* d, Window w, int width, int height, const std::string& path)
{
  XImage* image =
      XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      reinterpret_cast<uint32_t*>(data + y * stride)[x] =
          static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
  cairo_surface_mark_dirty(surface);
  XDestroyImage(image);
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

inline uint32_t PngPixel(cairo_surface_t* png, int x, int y)
{
  const unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
}

// Starts the server for a test; false when the test cannot run. A missing Xvfb fails on CI (the CI
// variable is set) and leaves the caller to skip elsewhere; a server that does not start fails.
inline bool StartForTest(XvfbServer& server)
{
  if (!FindOnPath("Xvfb"))
  {
    if (std::getenv("CI")) ADD_FAILURE() << "Xvfb is not installed: the GUI test cannot run (install xvfb)";
    return false;
  }
  if (!server.Start())
  {
    ADD_FAILURE() << "Xvfb did not start on any free display";
    return false;
  }
  return true;
}

} // namespace xvfb_test
