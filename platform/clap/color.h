/*
 * An ARGB colour with eight bits per channel, alpha stored first.
 */
#pragma once

#include "platform/clap/private_macros.h"

CLAP_EXTERN_C_BEGIN

typedef struct clap_color
{
  uint8_t alpha;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
} clap_color_t;

CLAP_EXTERN_C_END
