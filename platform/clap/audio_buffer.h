#pragma once

#include "platform/clap/private_macros.h"

CLAP_EXTERN_C_BEGIN

// One port's channels for one block; exactly one of data32/data64 is set.
typedef struct clap_audio_buffer
{
  float** data32;
  double** data64;
  uint32_t channel_count;
  uint32_t latency;       // in samples
  uint64_t constant_mask; // bit i: channel i holds one value for the whole block
} clap_audio_buffer_t;

CLAP_EXTERN_C_END
