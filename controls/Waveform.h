#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/patch/PatchModel.h"
#include "engine/tables/WavetableSet.h"

// A static picture of what the patch sounds like: a short stretch of the four operators' output
// through the patch's FM routing, without envelopes, normalised to its peak. With ratio 1 and offset 0
// the picture holds two cycles. Main thread only; it writes nothing of the patch but the operators'
// preview fields (FM inputs, width, step), which serve it alone. The patch it is given must be one
// the audio thread does not write.
class Waveform
{
public:
  static constexpr int kTableSize = WavetableSet::kTableSize; // wavetable samples per cycle
  static constexpr int kPreviewRate = 48000;                  // the rate of the tables it reads

  // Sets every operator's preview width to n and its preview step from its ratio and offset, then
  // renders once. The patch must outlive the preview.
  Waveform(PatchModel* pPatch, int n);
  virtual ~Waveform();
  Waveform(const Waveform&) = delete;
  Waveform& operator=(const Waveform&) = delete;

  // Fills the buffer from the current patch and divides it by its peak (when above 0). The
  // operators' FM inputs carry over from the previous render.
  void Render();

  const double* Buffer() const { return mBuffer.data(); }
  int Count() const { return static_cast<int>(mBuffer.size()); }
  PatchModel& Patch() { return *mPatch; }

private:
  PatchModel* mPatch;
  std::shared_ptr<const WavetableSet> mTables;
  std::array<float, kNumOperators> mPhases{}; // wavetable samples
  std::vector<double> mBuffer;                // -1..1 after normalisation
};
