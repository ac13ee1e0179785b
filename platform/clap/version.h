/*
 * Gives the ABI revision as compile-time numbers, as an initializer for the version struct, and as
 * comparisons against a given major, minor and revision. The comparison macros test the constants
 * defined here, not a struct received at run time.
 */
#pragma once

#include "platform/clap/private_macros.h"

CLAP_EXTERN_C_BEGIN

typedef struct clap_version
{
  uint32_t major;
  uint32_t minor;
  uint32_t revision;
} clap_version_t;

// The ABI revision these declarations follow.
#define CLAP_VERSION_MAJOR 1
#define CLAP_VERSION_MINOR 2
#define CLAP_VERSION_REVISION 10

#define CLAP_VERSION_INIT                                                                                    \
  {                                                                                                          \
    (uint32_t) CLAP_VERSION_MAJOR, (uint32_t)CLAP_VERSION_MINOR, (uint32_t)CLAP_VERSION_REVISION             \
  }

#define CLAP_VERSION_LT(maj, min, rev)                                                                       \
  ((CLAP_VERSION_MAJOR < (maj)) || ((maj) == CLAP_VERSION_MAJOR && CLAP_VERSION_MINOR < (min)) ||            \
   ((maj) == CLAP_VERSION_MAJOR && (min) == CLAP_VERSION_MINOR && CLAP_VERSION_REVISION < (rev)))
#define CLAP_VERSION_EQ(maj, min, rev)                                                                       \
  (((maj) == CLAP_VERSION_MAJOR) && ((min) == CLAP_VERSION_MINOR) && ((rev) == CLAP_VERSION_REVISION))
#define CLAP_VERSION_GE(maj, min, rev) (!CLAP_VERSION_LT(maj, min, rev))

// Every 1.x release is binary compatible with every other; 0.x were drafts.
static inline CLAP_CONSTEXPR bool clap_version_is_compatible(const clap_version_t v)
{
  return v.major >= 1;
}

CLAP_EXTERN_C_END
