#pragma once

#include "platform/clap/private_macros.h"

CLAP_EXTERN_C_BEGIN

// Both return the number of bytes moved, 0 at end of stream, -1 on error; they may move fewer than asked.
typedef struct clap_istream
{
  void* ctx;
  int64_t(CLAP_ABI* read)(const struct clap_istream* stream, void* buffer, uint64_t size);
} clap_istream_t;

typedef struct clap_ostream
{
  void* ctx;
  int64_t(CLAP_ABI* write)(const struct clap_ostream* stream, const void* buffer, uint64_t size);
} clap_ostream_t;

CLAP_EXTERN_C_END
