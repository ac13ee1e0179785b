/*
 * Lets an IGraphics paint into a cairo image surface held here, so the result can be read back as
 * pixels or a PNG. Open links the context and makes the surface, Close undoes both, and the
 * painting calls do nothing while either is absent. Frame repaints only what the context reports
 * dirty; RenderAll repaints everything.
 */
#include "toolkit/HeadlessWindow.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>

#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

HeadlessWindow::~HeadlessWindow()
{
  Close();
}

void HeadlessWindow::CreateSurface(int w, int h)
{
  if (mSurface) cairo_surface_destroy(mSurface);
  // Sizes below 1 become 1, so the surface has at least one pixel.
  mWidth = w > 0 ? w : 1;
  mHeight = h > 0 ? h : 1;
  mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mWidth, mHeight);
}

void* HeadlessWindow::Open(IGraphics& graphics, void*)
{
  mGraphics = &graphics;
  CreateSurface(static_cast<int>(std::lround(graphics.Width() * graphics.GetTotalScale())),
                static_cast<int>(std::lround(graphics.Height() * graphics.GetTotalScale())));
  return mSurface;
}

void HeadlessWindow::Close()
{
  if (mSurface) cairo_surface_destroy(mSurface);
  mSurface = nullptr;
  mGraphics = nullptr;
}

void HeadlessWindow::OnContextResized(int deviceWidth, int deviceHeight, bool)
{
  if (mGraphics) CreateSurface(deviceWidth, deviceHeight);
}

bool HeadlessWindow::Frame()
{
  if (!mGraphics || !mSurface) return false;
  // Animations run first because they can mark controls dirty; asked earlier, IsDirty would miss
  // this frame's changes.
  mGraphics->OnFrame();
  IRECT area;
  if (!mGraphics->IsDirty(area)) return false;
  cairo_t* cr = cairo_create(mSurface);
  mGraphics->Paint(cr, area);
  cairo_destroy(cr);
  cairo_surface_flush(mSurface);
  return true;
}

void HeadlessWindow::RenderAll()
{
  if (!mGraphics || !mSurface) return;
  IRECT ignored;
  mGraphics->IsDirty(ignored); // everything is painted now, so nothing stays pending
  cairo_t* cr = cairo_create(mSurface);
  mGraphics->Paint(cr, mGraphics->GetBounds());
  cairo_destroy(cr);
  cairo_surface_flush(mSurface);
}

bool HeadlessWindow::WritePNG(const std::string& path) const
{
  return mSurface && cairo_surface_write_to_png(mSurface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

IColor HeadlessWindow::GetPixel(int x, int y) const
{
  if (!mSurface || x < 0 || y < 0 || x >= mWidth || y >= mHeight) return COLOR_TRANSPARENT;
  // Cairo wants pending drawing flushed before the pixel memory is read directly.
  cairo_surface_flush(mSurface);
  const unsigned char* data = cairo_image_surface_get_data(mSurface);
  const int stride = cairo_image_surface_get_stride(mSurface);
  uint32_t px = 0;
  const unsigned char* p = data + y * stride + x * 4;
  px = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  const int a = static_cast<int>(px >> 24);
  // Zero alpha would divide by zero in un.
  if (a == 0) return COLOR_TRANSPARENT;
  // ARGB32 is premultiplied, native-endian.
  auto un = [a](uint32_t c)
  { return static_cast<int>(std::lround(static_cast<double>(c & 0xFF) * 255.0 / a)); };
  // Each colour is divided by alpha: alpha 128 with stored red 64 gives 64 * 255 / 128 = 127.5,
  // rounded to 128.
  return IColor(a, un(px >> 16), un(px >> 8), un(px));
}

} // namespace iplug::igraphics
