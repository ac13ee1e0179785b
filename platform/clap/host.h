/*
 * The host's side of the interface: who it is, a lookup of its extensions by id, and requests the
 * plug-in may make.
 */
#pragma once

#include "platform/clap/version.h"

CLAP_EXTERN_C_BEGIN

typedef struct clap_host
{
  clap_version_t clap_version;
  void* host_data;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;

  const void*(CLAP_ABI* get_extension)(const struct clap_host* host, const char* extension_id);
  void(CLAP_ABI* request_restart)(const struct clap_host* host);
  void(CLAP_ABI* request_process)(const struct clap_host* host);
  /* Asks for a later on_main_thread call. */
  void(CLAP_ABI* request_callback)(const struct clap_host* host);
} clap_host_t;

CLAP_EXTERN_C_END
