/*
 * Lets the host read the plug-in's delay in samples, and lets the plug-in tell the host that the
 * number changed.
 */
#pragma once

#include "platform/clap/host.h"
#include "platform/clap/plugin.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_LATENCY[] = "clap.latency";

typedef struct clap_plugin_latency
{
  uint32_t(CLAP_ABI* get)(const clap_plugin_t* plugin); // in samples
} clap_plugin_latency_t;

typedef struct clap_host_latency
{
  void(CLAP_ABI* changed)(const clap_host_t* host);
} clap_host_latency_t;

CLAP_EXTERN_C_END
