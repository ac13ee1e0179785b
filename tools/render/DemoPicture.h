#pragma once

#include "tools/render/DemoRender.h"

#include <string>

namespace render
{

// Writes a PNG spectrogram of the demo: time across, frequency up on a logarithmic axis from
// 30 Hz to 20 kHz, level in dBFS as colour, each section's start marked with its patch name.
// The spectra come from the engine's own FFT over the mid signal (left + right) / 2.
bool WriteDemoPicture(const Demo& demo, const std::string& path, std::string* error);

} // namespace render
