#pragma once

namespace iplug
{
struct IMidiMsg;
}

namespace iplug::igraphics
{

class IGraphics;
class IParamInfo;

// What the toolkit needs of the plug-in side: parameter lookup, the three steps of a gesture, editor
// resizes, MIDI from controls, and the layout. The framework's editor delegate implements it; the
// names and signatures are those of its own hooks, so one override serves both.
class IGraphicsDelegate
{
public:
  virtual ~IGraphicsDelegate() = default;

  // Null for an index that names no parameter.
  virtual const IParamInfo* GetParamInfo(int paramIdx) const = 0;

  virtual void BeginInformHostOfParamChangeFromUI(int paramIdx) = 0;
  virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue) = 0;
  virtual void EndInformHostOfParamChangeFromUI(int paramIdx) = 0;
  // viewWidth and viewHeight are the editor's size times its draw scale.
  virtual bool EditorResizeFromUI(int viewWidth, int viewHeight, bool needsPlatformResize) = 0;
  virtual void SendMidiMsgFromUI(const IMidiMsg& msg) = 0;

  // Called when the context opens its window: fill it with controls, then send it the values.
  virtual void LayoutUI(IGraphics* pGraphics) = 0;
  virtual void OnUIOpen() = 0;
};

} // namespace iplug::igraphics
