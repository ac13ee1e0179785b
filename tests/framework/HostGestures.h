#pragma once
// The gesture and value events a plug-in sent the host, in order.
#include <string>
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

// The gestures as text, for messages and comparisons: "param:b" and "param:e" for a begin and an end,
// "param:value" for a value, separated by spaces.
inline std::string Describe(const std::vector<Gesture>& gestures)
{
  std::string s;
  for (const Gesture& g : gestures)
  {
    if (!s.empty()) s += " ";
    s += std::to_string(g.param) + ":";
    if (g.type == CLAP_EVENT_PARAM_GESTURE_BEGIN)
      s += "b";
    else if (g.type == CLAP_EVENT_PARAM_GESTURE_END)
      s += "e";
    else
      s += std::to_string(g.value);
  }
  return s;
}

} // namespace framework_test
