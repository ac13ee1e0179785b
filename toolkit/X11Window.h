#pragma once
#include <chrono>

#include "toolkit/IGraphicsWindow.h"

typedef struct _XDisplay Display;
typedef struct _cairo_surface cairo_surface_t;
struct _XImage;
union _XEvent;

namespace iplug::igraphics
{

// The editor as an Xlib child of the host's window, on a connection of its own. The context draws
// into an image of the device size (editor size times draw and screen scale), which is copied to
// the window where it changed or was exposed. Events are read when the host reports the connection
// readable and at every tick; a tick also paints the dirty area, at most the context's frame rate.
// Main thread only.
class X11Window : public IGraphicsWindow
{
public:
  X11Window() = default;
  ~X11Window() override;
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  // parent carries the X window id. Null when there is no display or the parent is not a window.
  void* Open(IGraphics& graphics, void* parent) override;
  void Close() override;
  // The child's X window id.
  void* GetNativeHandle() const override;
  void OnContextResized(int deviceWidth, int deviceHeight, bool resizePlatformWindow) override;
  void HideMouseCursor(bool hide) override;

  // The connection's descriptor, -1 while closed. It stays -1 after the server went away.
  int GetConnectionFd() const;
  void ProcessEvents();
  // Events, then a frame when one is due.
  void Tick();

private:
  using Clock = std::chrono::steady_clock;

  bool IsConnected() const;
  bool CreateBacking(int w, int h);
  void DestroyBacking();
  void PaintIntoBacking(float x, float y, float w, float h);
  // Copies a device rectangle of the backing image to the window.
  void Blit(int x, int y, int w, int h);
  void Frame();
  void HandleEvent(::_XEvent& event);
  void HandleButton(::_XEvent& event, bool press);
  void HandleMotion(::_XEvent& event);
  void HandleKey(::_XEvent& event, bool press);

  IGraphics* mGraphics = nullptr;
  Display* mDisplay = nullptr;
  unsigned long mWindow = 0;
  unsigned long mColormap = 0;
  unsigned long mBlankCursor = 0;
  void* mGC = nullptr;
  void* mVisual = nullptr;
  int mDepth = 0;
  cairo_surface_t* mBacking = nullptr;
  _XImage* mImage = nullptr;
  int mWidth = 0;
  int mHeight = 0;
  bool mCursorHidden = false;
  bool mConnectionLost = false;
  Clock::time_point mLastFrame{};
  Clock::time_point mLastPress{};
  unsigned mLastPressButton = 0;
  int mLastPressX = 0;
  int mLastPressY = 0;
};

} // namespace iplug::igraphics
