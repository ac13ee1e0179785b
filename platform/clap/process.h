/*
 * Describes one block of audio and events handed to a plug-in's process call, and the status codes
 * it returns.
 */
#pragma once

#include "platform/clap/audio_buffer.h"
#include "platform/clap/events.h"

CLAP_EXTERN_C_BEGIN

enum
{
  CLAP_PROCESS_ERROR = 0,
  CLAP_PROCESS_CONTINUE = 1,
  CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
  CLAP_PROCESS_TAIL = 3,
  CLAP_PROCESS_SLEEP = 4,
};
// A fixed-width integer rather than the enum type keeps the return size the same across compilers.
typedef int32_t clap_process_status;

typedef struct clap_process
{
  int64_t steady_time; // sample counter, -1 when unknown
  uint32_t frames_count;
  const clap_event_transport_t* transport; // null for free-running hosts

  const clap_audio_buffer_t* audio_inputs;
  clap_audio_buffer_t* audio_outputs;
  uint32_t audio_inputs_count;
  uint32_t audio_outputs_count;

  const clap_input_events_t* in_events;
  const clap_output_events_t* out_events;
} clap_process_t;

CLAP_EXTERN_C_END
