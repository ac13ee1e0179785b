#include "toolkit/X11Window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Before Xlib, whose macros (None, Status, ...) would clash with the toolkit's names.
#include "toolkit/IGraphics.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>

namespace iplug::igraphics
{

namespace
{

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                            StructureNotifyMask;
constexpr int kDoubleClickMs = 400;
constexpr int kDoubleClickDistance = 4;

// Neither an X error (a request on a window the host destroyed) nor a lost connection (the X server
// went away) may end the host, as Xlib's default handlers do. On the editors' own connections errors
// are noted and dropped, and a lost connection is noted and no longer used; errors of every other
// connection go on to the handlers that were there before.
//
// The handlers are process-wide, and hosts set, trap and restore their own around their calls in any
// order. So ours are in place only while the editor's own code talks to its connections (a
// HandlerScope around every entry into the window), and what was found is back when that code
// returns: the host always finds its own handler again, and none of ours is left installed to be
// called once the module is unloaded. The errors of a connection arrive only when its owner reads
// it, so those of the editor's connections always arrive inside a scope.
std::vector<Display*> gOwnDisplays;
int gScopeDepth = 0;
XErrorHandler gFoundErrorHandler = nullptr; // the last handlers found on entering a scope
XIOErrorHandler gFoundIOHandler = nullptr;
int gTrappedError = 0; // the last error on an own connection

bool IsOwnDisplay(Display* d)
{
  return std::find(gOwnDisplays.begin(), gOwnDisplays.end(), d) != gOwnDisplays.end();
}

int OnIOError(Display* d)
{
  if (IsOwnDisplay(d)) return 0;
  return gFoundIOHandler ? gFoundIOHandler(d) : 0;
}

int OnXError(Display* d, XErrorEvent* e)
{
  if (IsOwnDisplay(d))
  {
    gTrappedError = e->error_code;
    return 0;
  }
  return gFoundErrorHandler ? gFoundErrorHandler(d, e) : 0;
}

class HandlerScope
{
public:
  HandlerScope()
  {
    if (gScopeDepth++ > 0) return;
    // Ours found in place (a host restored it after an earlier scope): what it chained to stays, and
    // goes back at the end.
    const XErrorHandler found = XSetErrorHandler(OnXError);
    if (found != OnXError) gFoundErrorHandler = found;
    const XIOErrorHandler foundIO = XSetIOErrorHandler(OnIOError);
    if (foundIO != OnIOError) gFoundIOHandler = foundIO;
  }
  ~HandlerScope()
  {
    if (--gScopeDepth > 0) return;
    // Back to what was found, unless a handler was set meanwhile (from inside a host call): it stays.
    const XErrorHandler current = XSetErrorHandler(gFoundErrorHandler);
    if (current != OnXError) XSetErrorHandler(current);
    const XIOErrorHandler currentIO = XSetIOErrorHandler(gFoundIOHandler);
    if (currentIO != OnIOError) XSetIOErrorHandler(currentIO);
  }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
};

// Tells whether the requests made during its span failed (a parent id that names no window). Only
// inside a HandlerScope.
class ErrorTrap
{
public:
  explicit ErrorTrap(Display* d) : mDisplay(d)
  {
    XSync(mDisplay, False);
    gTrappedError = 0;
  }
  bool Failed()
  {
    XSync(mDisplay, False);
    return gTrappedError != 0;
  }

private:
  Display* mDisplay;
};

void OnConnectionLost(Display*, void* userData)
{
  *static_cast<bool*>(userData) = true;
}

void WatchConnection(Display* d, bool* lost)
{
  gOwnDisplays.push_back(d);
  XSetIOErrorExitHandler(d, OnConnectionLost, lost);
}

void ForgetConnection(Display* d)
{
  gOwnDisplays.erase(std::remove(gOwnDisplays.begin(), gOwnDisplays.end(), d), gOwnDisplays.end());
}

IMouseMod ModOf(unsigned state, bool left, bool right)
{
  return IMouseMod(left, right, (state & ShiftMask) != 0, (state & ControlMask) != 0,
                   (state & Mod1Mask) != 0);
}

IKeyPress KeyPressOf(KeySym sym, const char* text, int textLen, unsigned state)
{
  IKeyPress key;
  key.S = (state & ShiftMask) != 0;
  key.C = (state & ControlMask) != 0;
  key.A = (state & Mod1Mask) != 0;
  switch (sym)
  {
  case XK_Return:
  case XK_KP_Enter:
    key.mKey = IKeyPress::kEnter;
    return key;
  case XK_Escape:
    key.mKey = IKeyPress::kEscape;
    return key;
  case XK_BackSpace:
    key.mKey = IKeyPress::kBackspace;
    return key;
  case XK_Delete:
  case XK_KP_Delete:
    key.mKey = IKeyPress::kDelete;
    return key;
  case XK_Left:
  case XK_KP_Left:
    key.mKey = IKeyPress::kLeft;
    return key;
  case XK_Right:
  case XK_KP_Right:
    key.mKey = IKeyPress::kRight;
    return key;
  case XK_Up:
  case XK_KP_Up:
    key.mKey = IKeyPress::kUp;
    return key;
  case XK_Down:
  case XK_KP_Down:
    key.mKey = IKeyPress::kDown;
    return key;
  case XK_Tab:
    key.mKey = IKeyPress::kTab;
    return key;
  case XK_Prior:
  case XK_KP_Prior:
    key.mKey = IKeyPress::kPageUp;
    return key;
  case XK_Next:
  case XK_KP_Next:
    key.mKey = IKeyPress::kPageDown;
    return key;
  case XK_Home:
  case XK_KP_Home:
    key.mKey = IKeyPress::kHome;
    return key;
  case XK_End:
  case XK_KP_End:
    key.mKey = IKeyPress::kEnd;
    return key;
  default:
    break;
  }
  // XLookupString gives Latin-1: turned into UTF-8.
  for (int i = 0; i < textLen; ++i)
  {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) continue;
    if (c < 0x80)
      key.mUtf8 += static_cast<char>(c);
    else
    {
      key.mUtf8 += static_cast<char>(0xC0 | (c >> 6));
      key.mUtf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return key;
}

} // namespace

X11Window::~X11Window()
{
  Close();
}

void* X11Window::Open(IGraphics& graphics, void* parent)
{
  HandlerScope handlers;
  Close();
  const auto parentId = static_cast<Window>(reinterpret_cast<uintptr_t>(parent));
  if (parentId == 0) return nullptr;
  mDisplay = XOpenDisplay(nullptr);
  if (!mDisplay) return nullptr;
  mConnectionLost = false;
  WatchConnection(mDisplay, &mConnectionLost);
  const int screen = DefaultScreen(mDisplay);
  XVisualInfo info{};
  // The backing image is 32-bit BGRA in memory: a 24-bit true-colour visual shows it as it is.
  if (!XMatchVisualInfo(mDisplay, screen, 24, TrueColor, &info) || info.red_mask != 0xFF0000 ||
      info.green_mask != 0xFF00 || info.blue_mask != 0xFF)
  {
    Close();
    return nullptr;
  }
  mGraphics = &graphics;
  mVisual = info.visual;
  mDepth = info.depth;
  const int w = std::max(1, static_cast<int>(std::lround(graphics.Width() * graphics.GetTotalScale())));
  const int h = std::max(1, static_cast<int>(std::lround(graphics.Height() * graphics.GetTotalScale())));

  {
    ErrorTrap trap(mDisplay);
    mColormap = XCreateColormap(mDisplay, parentId, info.visual, AllocNone);
    XSetWindowAttributes attrs{};
    attrs.colormap = mColormap;
    attrs.border_pixel = 0;
    attrs.background_pixmap = None; // the editor paints every pixel itself
    attrs.event_mask = kEventMask;
    mWindow = XCreateWindow(mDisplay, parentId, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                            info.depth, InputOutput, info.visual,
                            CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attrs);
    if (trap.Failed())
    {
      mWindow = 0; // the server refused it: nothing to destroy
      mColormap = 0;
      Close();
      return nullptr;
    }
  }
  mGC = XCreateGC(mDisplay, mWindow, 0, nullptr);

  char empty[1] = {0};
  Pixmap blank = XCreateBitmapFromData(mDisplay, mWindow, empty, 1, 1);
  XColor black{};
  mBlankCursor = XCreatePixmapCursor(mDisplay, blank, blank, &black, &black, 0, 0);
  XFreePixmap(mDisplay, blank);

  if (!CreateBacking(w, h))
  {
    Close();
    return nullptr;
  }
  PaintIntoBacking(0.f, 0.f, static_cast<float>(graphics.Width()), static_cast<float>(graphics.Height()));
  XMapWindow(mDisplay, mWindow);
  XFlush(mDisplay);
  mLastFrame = Clock::now();
  return GetNativeHandle();
}

void X11Window::Close()
{
  HandlerScope handlers;
  DestroyBacking();
  if (mDisplay && mConnectionLost)
  {
    // Only the client side is left to free; requests on a lost connection are not sent.
    if (mGC) XFreeGC(mDisplay, static_cast<GC>(mGC));
    XCloseDisplay(mDisplay);
  }
  else if (mDisplay)
  {
    // The host may have destroyed its window, and ours with it: errors here are expected.
    ErrorTrap trap(mDisplay);
    if (mBlankCursor) XFreeCursor(mDisplay, mBlankCursor);
    if (mGC) XFreeGC(mDisplay, static_cast<GC>(mGC));
    if (mWindow) XDestroyWindow(mDisplay, mWindow);
    if (mColormap) XFreeColormap(mDisplay, mColormap);
    trap.Failed();
    XCloseDisplay(mDisplay);
  }
  if (mDisplay) ForgetConnection(mDisplay);
  mDisplay = nullptr;
  mBlankCursor = 0;
  mGC = nullptr;
  mWindow = 0;
  mColormap = 0;
  mGraphics = nullptr;
  mCursorHidden = false;
}

void* X11Window::GetNativeHandle() const
{
  return mWindow ? reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow)) : nullptr;
}

int X11Window::GetConnectionFd() const
{
  return IsConnected() ? ConnectionNumber(mDisplay) : -1;
}

bool X11Window::CreateBacking(int w, int h)
{
  DestroyBacking();
  mBacking = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(mBacking) != CAIRO_STATUS_SUCCESS)
  {
    DestroyBacking();
    return false;
  }
  mWidth = w;
  mHeight = h;
  auto* data = reinterpret_cast<char*>(cairo_image_surface_get_data(mBacking));
  mImage = XCreateImage(mDisplay, static_cast<Visual*>(mVisual), static_cast<unsigned>(mDepth), ZPixmap, 0,
                        data, static_cast<unsigned>(w), static_cast<unsigned>(h), 32,
                        cairo_image_surface_get_stride(mBacking));
  if (!mImage)
  {
    DestroyBacking();
    return false;
  }
  mImage->byte_order = LSBFirst; // cairo's pixels are native-endian words
  return true;
}

void X11Window::DestroyBacking()
{
  if (mImage)
  {
    mImage->data = nullptr; // the pixels belong to cairo
    XDestroyImage(mImage);
  }
  mImage = nullptr;
  if (mBacking) cairo_surface_destroy(mBacking);
  mBacking = nullptr;
  mWidth = 0;
  mHeight = 0;
}

void X11Window::PaintIntoBacking(float x, float y, float w, float h)
{
  if (!mBacking || !mGraphics) return;
  cairo_t* cr = cairo_create(mBacking);
  mGraphics->Paint(cr, IRECT(x, y, x + w, y + h));
  cairo_destroy(cr);
  cairo_surface_flush(mBacking);
}

void X11Window::Blit(int x, int y, int w, int h)
{
  if (!mImage || !mWindow || !IsConnected()) return;
  x = std::clamp(x, 0, mWidth);
  y = std::clamp(y, 0, mHeight);
  w = std::min(w, mWidth - x);
  h = std::min(h, mHeight - y);
  if (w <= 0 || h <= 0) return;
  XPutImage(mDisplay, mWindow, static_cast<GC>(mGC), mImage, x, y, x, y, static_cast<unsigned>(w),
            static_cast<unsigned>(h));
}

void X11Window::OnContextResized(int deviceWidth, int deviceHeight, bool)
{
  HandlerScope handlers;
  if (!IsConnected() || !mGraphics || mWindow == 0) return;
  // Our child never follows the host's window by itself, whoever asked for the new size.
  const int w = std::max(deviceWidth, 1);
  const int h = std::max(deviceHeight, 1);
  XResizeWindow(mDisplay, mWindow, static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (!CreateBacking(w, h)) return;
  PaintIntoBacking(0.f, 0.f, static_cast<float>(mGraphics->Width()), static_cast<float>(mGraphics->Height()));
  Blit(0, 0, mWidth, mHeight);
  XFlush(mDisplay);
}

void X11Window::HideMouseCursor(bool hide)
{
  HandlerScope handlers;
  if (!IsConnected() || mWindow == 0 || hide == mCursorHidden) return;
  mCursorHidden = hide;
  if (hide)
    XDefineCursor(mDisplay, mWindow, mBlankCursor);
  else
    XUndefineCursor(mDisplay, mWindow);
  XFlush(mDisplay);
}

bool X11Window::IsConnected() const
{
  return mDisplay && !mConnectionLost;
}

void X11Window::ProcessEvents()
{
  HandlerScope handlers;
  while (IsConnected() && XPending(mDisplay) > 0)
  {
    XEvent event;
    XNextEvent(mDisplay, &event);
    if (!mConnectionLost) HandleEvent(event);
  }
  if (IsConnected()) XFlush(mDisplay);
}

void X11Window::Tick()
{
  HandlerScope handlers;
  ProcessEvents();
  if (!mGraphics || !IsConnected()) return;
  const int fps = std::max(mGraphics->FPS(), 1);
  const auto now = Clock::now();
  // A tick a little early still counts, so that a 20 ms tick does not skip every other frame.
  if (now - mLastFrame < std::chrono::microseconds(1000000 / fps) - std::chrono::milliseconds(2)) return;
  mLastFrame = now;
  Frame();
}

void X11Window::Frame()
{
  mGraphics->OnFrame();
  IRECT area;
  if (!mGraphics->IsDirty(area)) return;
  PaintIntoBacking(area.L, area.T, area.W(), area.H());
  const float s = mGraphics->GetTotalScale();
  const int x0 = static_cast<int>(std::floor(area.L * s));
  const int y0 = static_cast<int>(std::floor(area.T * s));
  const int x1 = static_cast<int>(std::ceil(area.R * s));
  const int y1 = static_cast<int>(std::ceil(area.B * s));
  Blit(x0, y0, x1 - x0, y1 - y0);
  XFlush(mDisplay);
}

void X11Window::HandleEvent(XEvent& event)
{
  if (!mGraphics || mWindow == 0 || event.xany.window != mWindow) return;
  switch (event.type)
  {
  case DestroyNotify:
    // Gone with the host's window: nothing more is drawn or destroyed.
    if (event.xdestroywindow.window == mWindow) mWindow = 0;
    break;
  case Expose:
    Blit(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
    break;
  case ButtonPress:
    HandleButton(event, true);
    break;
  case ButtonRelease:
    HandleButton(event, false);
    break;
  case MotionNotify:
  {
    // Only the latest position of a run of moves matters.
    while (XCheckTypedWindowEvent(mDisplay, mWindow, MotionNotify, &event))
    {
    }
    HandleMotion(event);
    break;
  }
  case LeaveNotify:
  {
    const XCrossingEvent& e = event.xcrossing;
    const bool left = (e.state & Button1Mask) != 0;
    const bool right = (e.state & Button3Mask) != 0;
    if (!left && !right)
    {
      mGraphics->OnMouseOut();
      break;
    }
    // A drag leaves the window. When its pointer grab went to another client, or the window is no
    // longer viewable (the host hid it), the release will never come here: the drag ends now, so a
    // key held on the keyboard stops sounding.
    XWindowAttributes attrs{};
    const bool viewable = XGetWindowAttributes(mDisplay, mWindow, &attrs) && attrs.map_state == IsViewable;
    if (e.mode == NotifyGrab || e.mode == NotifyUngrab || !viewable)
    {
      const float s = mGraphics->GetTotalScale();
      mGraphics->OnMouseUp(static_cast<float>(e.x) / s, static_cast<float>(e.y) / s,
                           ModOf(e.state, left, right));
      mGraphics->OnMouseOut();
    }
    break;
  }
  case KeyPress:
    HandleKey(event, true);
    break;
  case KeyRelease:
    HandleKey(event, false);
    break;
  default:
    break;
  }
}

void X11Window::HandleButton(XEvent& event, bool press)
{
  const XButtonEvent& e = event.xbutton;
  const float s = mGraphics->GetTotalScale();
  const float x = static_cast<float>(e.x) / s;
  const float y = static_cast<float>(e.y) / s;
  if (e.button == Button4 || e.button == Button5)
  {
    if (press) mGraphics->OnMouseWheel(x, y, ModOf(e.state, false, false), e.button == Button4 ? 1.f : -1.f);
    return;
  }
  if (e.button != Button1 && e.button != Button3) return;
  const IMouseMod mod = ModOf(e.state, e.button == Button1, e.button == Button3);
  if (!press)
  {
    mGraphics->OnMouseUp(x, y, mod);
    return;
  }
  // Keys typed into the editor's text fields need the focus; the host gets it back when the
  // pointer goes elsewhere and the host takes it.
  XSetInputFocus(mDisplay, mWindow, RevertToParent, e.time);
  const auto now = Clock::now();
  const bool dbl = e.button == mLastPressButton &&
                   now - mLastPress < std::chrono::milliseconds(kDoubleClickMs) &&
                   std::abs(e.x - mLastPressX) <= kDoubleClickDistance &&
                   std::abs(e.y - mLastPressY) <= kDoubleClickDistance;
  mLastPressButton = dbl ? 0 : e.button; // a third click starts over
  mLastPress = now;
  mLastPressX = e.x;
  mLastPressY = e.y;
  if (dbl)
    mGraphics->OnMouseDblClick(x, y, mod);
  else
    mGraphics->OnMouseDown(x, y, mod);
}

void X11Window::HandleMotion(XEvent& event)
{
  const XMotionEvent& e = event.xmotion;
  const float s = mGraphics->GetTotalScale();
  const float x = static_cast<float>(e.x) / s;
  const float y = static_cast<float>(e.y) / s;
  const bool left = (e.state & Button1Mask) != 0;
  const bool right = (e.state & Button3Mask) != 0;
  if (left || right)
    mGraphics->OnMouseDrag(x, y, ModOf(e.state, left, right));
  else
    mGraphics->OnMouseOver(x, y, ModOf(e.state, false, false));
}

void X11Window::HandleKey(XEvent& event, bool press)
{
  XKeyEvent& e = event.xkey;
  char text[16] = {};
  KeySym sym = NoSymbol;
  const int len = XLookupString(&e, text, sizeof(text) - 1, &sym, nullptr);
  const IKeyPress key = KeyPressOf(sym, text, len, e.state);
  if (key.mKey == IKeyPress::kNone && key.mUtf8.empty()) return;
  const float x = mGraphics->GetLastMouseX();
  const float y = mGraphics->GetLastMouseY();
  if (press)
    mGraphics->OnKeyDown(x, y, key);
  else
    mGraphics->OnKeyUp(x, y, key);
}

} // namespace iplug::igraphics
