#pragma once

// Perlin's improved gradient noise with the reference permutation, mapped to 0..1.
float ImprovedNoise(double x, double y, double z);

// Entry i (0..511) of the reference permutation followed by itself again.
int ImprovedNoisePermutation(int index);
