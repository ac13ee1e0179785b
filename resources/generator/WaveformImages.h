#pragma once

#include "resources/generator/NamedImage.h"

// The operator waveform pictures (every operator colour, upright and inverted), drawn from the
// engine's own wavetables, and the LFO waveform pictures from the LFO tables; all 80 x 30.
void AddWaveformImages(ImageList& images);
