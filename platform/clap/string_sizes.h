#pragma once

#include "platform/clap/private_macros.h"

CLAP_EXTERN_C_BEGIN

// Capacity of the fixed char arrays in CLAP records, terminating zero included.
enum
{
  CLAP_NAME_SIZE = 256,
  CLAP_PATH_SIZE = 1024,
};

CLAP_EXTERN_C_END
