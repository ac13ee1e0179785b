/*
 * Lets a plug-in ask the host whether the calling thread is the main or an audio thread.
 */
#pragma once

#include "platform/clap/host.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";

typedef struct clap_host_thread_check
{
  bool(CLAP_ABI* is_main_thread)(const clap_host_t* host);
  bool(CLAP_ABI* is_audio_thread)(const clap_host_t* host);
} clap_host_thread_check_t;

CLAP_EXTERN_C_END
