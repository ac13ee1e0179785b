#pragma once

#include "engine/patch/PatchModel.h"

// How plain parameter values become the patch model's own fields. The engine applies them on the
// audio thread; the waveform preview applies them to a main-thread copy of the patch, so that it
// shows a change at once and never reads what the audio thread writes.
namespace patch_params
{

// int(x) for any finite x: values beyond the 32-bit range are clamped first (converting them is
// undefined behaviour).
int ToInt(double x);
inline bool IsOn(double x)
{
  return ToInt(x) != 0;
}
// An operator's "Level" parameter (0..100) as a linear level: 0 at 0, else 0 dB down to -74.25 dB in
// steps of 0.75 dB.
float OperatorLevel(double x);

// The fields of one operator parameter (0..31), "FM Algorithm", "Feedback (Operator D)" or "FM
// Amount". False, and nothing changed, for any other index or a value that is not finite.
bool SetPatchModelParam(PatchModel& patch, int index, double plainValue);

} // namespace patch_params
