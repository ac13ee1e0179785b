#pragma once

#include "platform/clap/version.h"

CLAP_EXTERN_C_BEGIN

// The only symbol a CLAP module exports. init/deinit bracket every other call; get_factory answers a
// factory id (e.g. CLAP_PLUGIN_FACTORY_ID) with its record or null.
typedef struct clap_plugin_entry
{
  clap_version_t clap_version;
  bool(CLAP_ABI* init)(const char* plugin_path);
  void(CLAP_ABI* deinit)(void);
  const void*(CLAP_ABI* get_factory)(const char* factory_id);
} clap_plugin_entry_t;

CLAP_EXPORT extern const clap_plugin_entry_t clap_entry;

CLAP_EXTERN_C_END
