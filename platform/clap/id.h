/*
 * Defines the 32-bit id type, whose largest value means none.
 */
#pragma once

#include "platform/clap/private_macros.h"

CLAP_EXTERN_C_BEGIN

typedef uint32_t clap_id;

static const CLAP_CONSTEXPR clap_id CLAP_INVALID_ID = UINT32_MAX;

CLAP_EXTERN_C_END
