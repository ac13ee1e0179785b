/*
 * Carries a plug-in's messages to the host, each with a severity; the two misbehaving levels say
 * which side broke the API contract.
 */
#pragma once

#include "platform/clap/host.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_LOG[] = "clap.log";

enum
{
  CLAP_LOG_DEBUG = 0,
  CLAP_LOG_INFO = 1,
  CLAP_LOG_WARNING = 2,
  CLAP_LOG_ERROR = 3,
  CLAP_LOG_FATAL = 4,
  CLAP_LOG_HOST_MISBEHAVING = 5,
  CLAP_LOG_PLUGIN_MISBEHAVING = 6,
};
typedef int32_t clap_log_severity;

typedef struct clap_host_log
{
  void(CLAP_ABI* log)(const clap_host_t* host, clap_log_severity severity, const char* msg); // any thread
} clap_host_log_t;

CLAP_EXTERN_C_END
