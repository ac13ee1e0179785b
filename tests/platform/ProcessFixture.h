/*
 * Provides a ready process call whose record a test may alter before handing it to the plug-in.
 */
#pragma once

#include "platform/clap/clap.h"

// The smallest well-formed process call: no audio ports, empty event lists.
struct ProcessFixture
{
  clap_input_events in{nullptr, [](const clap_input_events*) { return 0u; },
                       [](const clap_input_events*, uint32_t) -> const clap_event_header*
                       { return nullptr; }};
  clap_output_events out{nullptr, [](const clap_output_events*, const clap_event_header*) { return true; }};
  clap_process process{};

  explicit ProcessFixture(uint32_t frames = 64)
  {
    // In CLAP, -1 means that no steady time is available.
    process.steady_time = -1;
    process.frames_count = frames;
    // Points into this object, so a copied fixture would still refer to the original's lists.
    process.in_events = &in;
    process.out_events = &out;
  }
};
