#pragma once

namespace iplug::igraphics
{

class IGraphics;

// The platform side of an editor: a native window (or an offscreen surface) that shows what the
// context draws and feeds it events in editor pixels. Its size in device pixels is the context's size
// times its draw scale times its screen scale.
class IGraphicsWindow
{
public:
  virtual ~IGraphicsWindow() = default;

  // Creates the window inside the parent (null for none) and returns its native handle, or null.
  virtual void* Open(IGraphics& graphics, void* parent) = 0;
  virtual void Close() = 0;
  virtual void* GetNativeHandle() const = 0;
  // The context's device size changed; the window follows (resizes itself when asked to).
  virtual void OnContextResized(int deviceWidth, int deviceHeight, bool resizePlatformWindow) = 0;
  virtual void HideMouseCursor(bool hide) = 0;
};

} // namespace iplug::igraphics
