/*
 * Gathers the patch's envelopes into one array, each converted by ToDesc; modulation envelope m
 * lands at kNumOperators + m, behind the operators' envelopes.
 */
#include "storage/PatchEnvelopes.h"

namespace storage
{

std::array<EnvelopeDesc, PatchModel::kNumEnvelopes> EnvelopeDescsOf(const PatchModel& patch)
{
  std::array<EnvelopeDesc, PatchModel::kNumEnvelopes> envelopes;
  for (int k = 0; k < kNumOperators; ++k)
    envelopes[k] = patch.mOperators[k].mEnvelope.ToDesc();
  for (size_t m = 0; m < patch.mModEnvelopes.size(); ++m)
    envelopes[kNumOperators + m] = patch.mModEnvelopes[m].ToDesc();
  return envelopes;
}

} // namespace storage
