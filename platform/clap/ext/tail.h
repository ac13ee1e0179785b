/*
 * Lets the host ask how long the plug-in sounds on after its input ends, and hear when that length
 * changes.
 */
#pragma once

#include "platform/clap/host.h"
#include "platform/clap/plugin.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_TAIL[] = "clap.tail";

typedef struct clap_plugin_tail
{
  uint32_t(CLAP_ABI* get)(const clap_plugin_t* plugin); // in samples; INT32_MAX or more: infinite
} clap_plugin_tail_t;

typedef struct clap_host_tail
{
  void(CLAP_ABI* changed)(const clap_host_t* host);
} clap_host_tail_t;

CLAP_EXTERN_C_END
