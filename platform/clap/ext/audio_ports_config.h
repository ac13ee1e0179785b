/*
 * Lets a plug-in offer several complete port layouts, of which the host picks one by id. The host
 * lists them with count and get, then calls select. The info record describes single ports within
 * a layout.
 */
#pragma once

#include "platform/clap/ext/audio_ports.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_AUDIO_PORTS_CONFIG[] = "clap.audio-ports-config";
static const CLAP_CONSTEXPR char CLAP_EXT_AUDIO_PORTS_CONFIG_INFO[] = "clap.audio-ports-config-info/1";
static const CLAP_CONSTEXPR char CLAP_EXT_AUDIO_PORTS_CONFIG_INFO_COMPAT[] =
    "clap.audio-ports-config-info/draft-0";

// A summary of one layout: port totals plus the main port of each direction.
typedef struct clap_audio_ports_config
{
  clap_id id;
  char name[CLAP_NAME_SIZE];

  uint32_t input_port_count;
  uint32_t output_port_count;

  bool has_main_input;
  // This and the port type below count only when has_main_input is true; the output fields work
  // the same way.
  uint32_t main_input_channel_count;
  const char* main_input_port_type;

  bool has_main_output;
  uint32_t main_output_channel_count;
  const char* main_output_port_type;
} clap_audio_ports_config_t;

typedef struct clap_plugin_audio_ports_config
{
  uint32_t(CLAP_ABI* count)(const clap_plugin_t* plugin);
  bool(CLAP_ABI* get)(const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config);
  // Only while deactivated.
  bool(CLAP_ABI* select)(const clap_plugin_t* plugin, clap_id config_id);
} clap_plugin_audio_ports_config_t;

typedef struct clap_plugin_audio_ports_config_info
{
  clap_id(CLAP_ABI* current_config)(const clap_plugin_t* plugin);
  // Takes a config_id, so ports can be inspected without selecting that layout.
  bool(CLAP_ABI* get)(const clap_plugin_t* plugin, clap_id config_id, uint32_t port_index, bool is_input,
                      clap_audio_port_info_t* info);
} clap_plugin_audio_ports_config_info_t;

typedef struct clap_host_audio_ports_config
{
  void(CLAP_ABI* rescan)(const clap_host_t* host);
} clap_host_audio_ports_config_t;

CLAP_EXTERN_C_END
