#pragma once

// What an envelope editor shows of the time axis: its zoom in pixels per millisecond and the pixels
// hidden left of the plot. The plug-in keeps it for the next editor of the instance.
struct EnvelopeEditorView
{
  float mZoom = 0.f;
  float mScroll = 0.f;
};
