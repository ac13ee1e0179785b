#pragma once
#include <string>

#include "toolkit/IBlend.h"
#include "toolkit/IRECT.h"
#include "toolkit/IVStyle.h"

namespace iplug::igraphics
{

class IControl;
class IGraphics;

// The mix-in of the vector controls: a style, a label and a value text, and the three areas a
// control is laid out in (widget, label, value). Controls override the three drawing hooks.
class IVectorBase
{
public:
  explicit IVectorBase(const IVStyle& style, bool labelInWidget = false, bool valueInWidget = false);
  virtual ~IVectorBase();

  // Drawing hooks, in this order of slots.
  virtual void DrawWidget(IGraphics& g) {}
  virtual void DrawLabel(IGraphics& g);
  virtual void DrawValue(IGraphics& g, bool mouseOver);

  // Fills r with the style's background colour.
  void DrawBackground(IGraphics& g, const IRECT& r);
  // A button face: shadow, fill (the foreground colour, the pressed colour while pressed), highlight on
  // mouse-over, frame.
  void DrawPressableRectangle(IGraphics& g, const IRECT& bounds, bool pressed, bool mouseOver, bool disabled);
  // Splits the bounds into label (top), value (bottom) and widget (the rest) by the style's flags
  // and text sizes; returns the widget area.
  IRECT MakeRects(const IRECT& parent);

  const IVStyle& GetStyle() const { return mStyle; }
  void SetStyle(const IVStyle& style) { mStyle = style; }
  const IColor& GetColor(EVColor color) const { return mStyle.colorSpec.GetColor(color); }
  void SetColor(EVColor color, const IColor& c) { mStyle.colorSpec.SetColor(color, c); }
  const char* GetLabelStr() const { return mLabelStr.c_str(); }
  void SetLabelStr(const char* label) { mLabelStr = label ? label : ""; }
  const char* GetValueStr() const { return mValueStr.c_str(); }
  void SetValueStr(const char* value) { mValueStr = value ? value : ""; }
  const IRECT& GetWidgetBounds() const { return mWidgetBounds; }
  const IRECT& GetLabelBounds() const { return mLabelBounds; }
  const IRECT& GetValueBounds() const { return mValueBounds; }

protected:
  // The control this mix-in belongs to; set by the control's constructor.
  void AttachIControl(IControl* control, const char* label);
  // The blend a disabled control draws with (weight 0.5), or null.
  const IBlend* DisabledBlend() const;

  IControl* mControl = nullptr;
  IVStyle mStyle;
  std::string mLabelStr;
  std::string mValueStr;
  IRECT mWidgetBounds;
  IRECT mLabelBounds;
  IRECT mValueBounds;
  bool mLabelInWidget;
  bool mValueInWidget;
  IBlend mDisabledBlend{EBlend::Default, 0.5f};
};

} // namespace iplug::igraphics
