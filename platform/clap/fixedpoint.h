#pragma once

#include "platform/clap/private_macros.h"

CLAP_EXTERN_C_BEGIN

// Musical and clock positions in events: fixed point with 31 fraction bits.
static const CLAP_CONSTEXPR int64_t CLAP_BEATTIME_FACTOR = 1LL << 31;
static const CLAP_CONSTEXPR int64_t CLAP_SECTIME_FACTOR = 1LL << 31;

typedef int64_t clap_beattime;
typedef int64_t clap_sectime;

CLAP_EXTERN_C_END
