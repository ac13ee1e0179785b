#pragma once

#include <complex>
#include <vector>

// In-place forward discrete Fourier transform, X[m] = sum x[n] e^(-2 pi i n m / N), radix 2.
// The size must be a power of two. Used when tables are built, never on the audio thread.
void Fft(std::vector<std::complex<double>>& data);
