/*
 * Tells a plug-in about the host track it sits on. The host's call to changed carries no data. The
 * plug-in answers it by fetching a new record with get.
 */
#pragma once

#include "platform/clap/color.h"
#include "platform/clap/host.h"
#include "platform/clap/plugin.h"
#include "platform/clap/string_sizes.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_TRACK_INFO[] = "clap.track-info/1";
// Hosts built against the draft answer only to this id.
static const CLAP_CONSTEXPR char CLAP_EXT_TRACK_INFO_COMPAT[] = "clap.track-info.draft/1";

enum
{
  CLAP_TRACK_INFO_HAS_TRACK_NAME = 1 << 0,
  CLAP_TRACK_INFO_HAS_TRACK_COLOR = 1 << 1,
  CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL = 1 << 2,
  // This bit and the two after it classify the track and have no field of their own.
  CLAP_TRACK_INFO_IS_FOR_RETURN_TRACK = 1 << 3,
  CLAP_TRACK_INFO_IS_FOR_BUS = 1 << 4,
  CLAP_TRACK_INFO_IS_FOR_MASTER = 1 << 5,
};

typedef struct clap_track_info
{
  uint64_t flags; // fields below are valid only when their flag is set
  char name[CLAP_NAME_SIZE];
  clap_color_t color;
  // This field and audio_port_type share one flag, CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL.
  int32_t audio_channel_count;
  const char* audio_port_type;
} clap_track_info_t;

typedef struct clap_plugin_track_info
{
  void(CLAP_ABI* changed)(const clap_plugin_t* plugin);
} clap_plugin_track_info_t;

typedef struct clap_host_track_info
{
  bool(CLAP_ABI* get)(const clap_host_t* host, clap_track_info_t* info);
} clap_host_track_info_t;

CLAP_EXTERN_C_END
