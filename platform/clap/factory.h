/*
 * Lists the plug-ins in a module and creates them: the host walks the descriptors by index, then
 * passes a descriptor's id to create_plugin.
 */
#pragma once

#include "platform/clap/host.h"
#include "platform/clap/plugin.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

typedef struct clap_plugin_factory
{
  uint32_t(CLAP_ABI* get_plugin_count)(const struct clap_plugin_factory* factory);
  const clap_plugin_descriptor_t*(CLAP_ABI* get_plugin_descriptor)(const struct clap_plugin_factory* factory,
                                                                   uint32_t index);
  /* The new instance must not call into host until its own init runs. */
  const clap_plugin_t*(CLAP_ABI* create_plugin)(const struct clap_plugin_factory* factory,
                                                const clap_host_t* host, const char* plugin_id);
} clap_plugin_factory_t;

CLAP_EXTERN_C_END
