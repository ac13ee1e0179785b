#pragma once
#include "framework/InstanceInfo.h"
#include "platform/clap/kit/Plugin.h"

namespace iplug
{

// The one plug-in the factory offers. The descriptor is one static object whose address never
// changes; it counts as present between the entry's init and deinit.
const clap_plugin_descriptor& PluginDescriptor();

// Builds the product's plug-in object under the process-wide creation lock; defined by the product.
clap::helpers::Plugin* MakePlug(const InstanceInfo& info);

} // namespace iplug
