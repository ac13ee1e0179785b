/*
 * Lets a host enumerate the plug-in's note ports by direction and learn which event dialects each
 * one takes, while the plug-in announces changes through rescan.
 */
#pragma once

#include "platform/clap/host.h"
#include "platform/clap/id.h"
#include "platform/clap/plugin.h"
#include "platform/clap/string_sizes.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";

enum clap_note_dialect
{
  CLAP_NOTE_DIALECT_CLAP = 1 << 0,
  CLAP_NOTE_DIALECT_MIDI = 1 << 1,
  CLAP_NOTE_DIALECT_MIDI_MPE = 1 << 2,
  CLAP_NOTE_DIALECT_MIDI2 = 1 << 3,
};

typedef struct clap_note_port_info
{
  clap_id id;
  uint32_t supported_dialects; // clap_note_dialect bits
  // One dialect bit, not a combination, and one that is also set in supported_dialects.
  uint32_t preferred_dialect;
  char name[CLAP_NAME_SIZE];
} clap_note_port_info_t;

typedef struct clap_plugin_note_ports
{
  uint32_t(CLAP_ABI* count)(const clap_plugin_t* plugin, bool is_input);
  // As with audio ports, index counts within the direction given by is_input.
  bool(CLAP_ABI* get)(const clap_plugin_t* plugin, uint32_t index, bool is_input,
                      clap_note_port_info_t* info);
} clap_plugin_note_ports_t;

enum
{
  CLAP_NOTE_PORTS_RESCAN_ALL = 1 << 0,
  CLAP_NOTE_PORTS_RESCAN_NAMES = 1 << 1,
};

typedef struct clap_host_note_ports
{
  uint32_t(CLAP_ABI* supported_dialects)(const clap_host_t* host);
  void(CLAP_ABI* rescan)(const clap_host_t* host, uint32_t flags);
} clap_host_note_ports_t;

CLAP_EXTERN_C_END
