/*
 * Reduces a recorded output list to parameter values and gesture marks, so a test can check a drag
 * as one sequence.
 */
#pragma once
// The gesture and value events a plug-in sent the host, in order.
#include <vector>

#include "tests/host/OutputEvents.h"

namespace framework_test
{

struct Gesture
{
  uint16_t type;
  clap_id param;
  // 0.0 for a gesture's begin and end, which carry no value; read it only when type is
  // CLAP_EVENT_PARAM_VALUE.
  double value;
};

inline std::vector<Gesture> GesturesIn(const testhost::OutputEvents& out)
{
  std::vector<Gesture> gestures;
  for (const testhost::RecordedEvent& e : out.Events())
  {
    if (const auto* v = e.As<clap_event_param_value>(); v && e.IsCore(CLAP_EVENT_PARAM_VALUE))
      gestures.push_back({CLAP_EVENT_PARAM_VALUE, v->param_id, v->value});
    else if (const auto* g = e.As<clap_event_param_gesture>();
             g && (e.IsCore(CLAP_EVENT_PARAM_GESTURE_BEGIN) || e.IsCore(CLAP_EVENT_PARAM_GESTURE_END)))
      gestures.push_back({e.Header().type, g->param_id, 0.0});
  }
  return gestures;
}

} // namespace framework_test
