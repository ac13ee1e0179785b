/*
 * Saves and restores a plug-in's state through byte streams the host supplies; mark_dirty tells
 * the host that the state has changed and needs saving again.
 */
#pragma once

#include "platform/clap/host.h"
#include "platform/clap/plugin.h"
#include "platform/clap/stream.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_STATE[] = "clap.state";

typedef struct clap_plugin_state
{
  bool(CLAP_ABI* save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
  bool(CLAP_ABI* load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
} clap_plugin_state_t;

typedef struct clap_host_state
{
  void(CLAP_ABI* mark_dirty)(const clap_host_t* host);
} clap_host_state_t;

CLAP_EXTERN_C_END
