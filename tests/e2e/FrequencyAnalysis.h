#pragma once
#include <vector>

namespace e2e
{

// Frequency (Hz) of the strongest spectral line of x: a Hann-windowed FFT finds the bin, a fine
// windowed DFT scan around it the frequency (to about 0.01 Hz for a second of signal or more).
double PeakFrequency(const std::vector<double>& x, double sampleRate);

// Windowed DFT magnitude of x at one frequency, normalised so a full-scale sine reads about 1.
double MagnitudeAt(const std::vector<double>& x, double sampleRate, double hz);

} // namespace e2e
