#pragma once
#include <string>

#include "toolkit/IColor.h"
#include "toolkit/IGraphicsWindow.h"

typedef struct _cairo_surface cairo_surface_t;

namespace iplug::igraphics
{

// A window without a screen: the context draws into a cairo image surface of its device size, which
// can be read pixel by pixel or written as PNG. Events are injected at the context directly.
class HeadlessWindow : public IGraphicsWindow
{
public:
  HeadlessWindow() = default;
  ~HeadlessWindow() override;

  void* Open(IGraphics& graphics, void* parent) override;
  void Close() override;
  void* GetNativeHandle() const override { return mSurface; }
  void OnContextResized(int deviceWidth, int deviceHeight, bool resizePlatformWindow) override;
  void HideMouseCursor(bool hide) override { mCursorHidden = hide; }

  // One frame: animations, then the dirty area is painted. True when something was painted.
  bool Frame();
  // Paints the whole editor.
  void RenderAll();
  bool WritePNG(const std::string& path) const;
  // The colour at a device pixel (unpremultiplied); transparent outside the surface.
  IColor GetPixel(int x, int y) const;
  int DeviceWidth() const { return mWidth; }
  int DeviceHeight() const { return mHeight; }
  bool IsCursorHidden() const { return mCursorHidden; }

private:
  void CreateSurface(int w, int h);

  IGraphics* mGraphics = nullptr;
  cairo_surface_t* mSurface = nullptr;
  int mWidth = 0;
  int mHeight = 0;
  bool mCursorHidden = false;
};

} // namespace iplug::igraphics
