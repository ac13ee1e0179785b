/*
 * Lays down how a plug-in publishes its parameters and how the host reads, formats and changes
 * them. The host walks the list with count and get_info, then uses the id found there for value
 * and text calls. Changes travel as events, through process or through flush. When the plug-in
 * alters values or the list itself, it tells the host through clap_host_params.
 */
#pragma once

#include "platform/clap/events.h"
#include "platform/clap/host.h"
#include "platform/clap/plugin.h"
#include "platform/clap/string_sizes.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_PARAMS[] = "clap.params";

enum
{
  // The bits combine with OR: a stepped, automatable parameter carries 1 + 32 = 33.
  CLAP_PARAM_IS_STEPPED = 1 << 0,
  CLAP_PARAM_IS_PERIODIC = 1 << 1,
  CLAP_PARAM_IS_HIDDEN = 1 << 2,
  CLAP_PARAM_IS_READONLY = 1 << 3,
  CLAP_PARAM_IS_BYPASS = 1 << 4,
  CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
  CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1 << 6,
  CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1 << 7,
  CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1 << 8,
  CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1 << 9,
  CLAP_PARAM_IS_MODULATABLE = 1 << 10,
  CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1 << 11,
  CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1 << 12,
  CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1 << 13,
  CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1 << 14,
  CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,
  CLAP_PARAM_IS_ENUM = 1 << 16,
};
typedef uint32_t clap_param_info_flags;

typedef struct clap_param_info
{
  clap_id id; // stable across versions: hosts store automation by it
  clap_param_info_flags flags;
  void* cookie; // handed back in parameter events for a fast lookup
  // The text lives inside the record, so no string pointer has to outlive the call; name and its
  // NUL must fit in CLAP_NAME_SIZE bytes.
  char name[CLAP_NAME_SIZE];
  char module[CLAP_PATH_SIZE]; // "/" separated group path
  double min_value;
  double max_value;
  double default_value;
} clap_param_info_t;

typedef struct clap_plugin_params
{
  uint32_t(CLAP_ABI* count)(const clap_plugin_t* plugin);
  // param_index is a position from 0 to count() - 1, while the value and text calls take the id;
  // mixing them up addresses the wrong parameter.
  bool(CLAP_ABI* get_info)(const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
  bool(CLAP_ABI* get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);
  // The caller owns out_buffer, and the capacity has to cover the terminating NUL too.
  bool(CLAP_ABI* value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer,
                                uint32_t out_buffer_capacity);
  bool(CLAP_ABI* text_to_value)(const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text,
                                double* out_value);
  // Parameter events outside process, while the plug-in is not processing.
  void(CLAP_ABI* flush)(const clap_plugin_t* plugin, const clap_input_events_t* in,
                        const clap_output_events_t* out);
} clap_plugin_params_t;

enum
{
  CLAP_PARAM_RESCAN_VALUES = 1 << 0,
  CLAP_PARAM_RESCAN_TEXT = 1 << 1,
  CLAP_PARAM_RESCAN_INFO = 1 << 2,
  // A bit of its own, 8, not the union of the other three, 7: a test for RESCAN_INFO does not
  // match it.
  CLAP_PARAM_RESCAN_ALL = 1 << 3,
};
typedef uint32_t clap_param_rescan_flags;

enum
{
  CLAP_PARAM_CLEAR_ALL = 1 << 0,
  CLAP_PARAM_CLEAR_AUTOMATIONS = 1 << 1,
  CLAP_PARAM_CLEAR_MODULATIONS = 1 << 2,
};
typedef uint32_t clap_param_clear_flags;

typedef struct clap_host_params
{
  void(CLAP_ABI* rescan)(const clap_host_t* host, clap_param_rescan_flags flags);
  void(CLAP_ABI* clear)(const clap_host_t* host, clap_id param_id, clap_param_clear_flags flags);
  // Asks for a process or flush call so the plug-in can send its parameter events.
  void(CLAP_ABI* request_flush)(const clap_host_t* host);
} clap_host_params_t;

CLAP_EXTERN_C_END
