#pragma once
#include "platform/clap/clap.h"

namespace iplug
{

// What the factory hands the plug-in's constructor.
struct InstanceInfo
{
  const clap_plugin_descriptor* mDesc = nullptr;
  const clap_host* mHost = nullptr;
};

} // namespace iplug
