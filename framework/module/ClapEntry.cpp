// The library's exported entry and its plug-in factory.
#include <atomic>
#include <cstring>

#include "framework/PlugDescriptor.h"
#include "platform/clap/clap.h"

namespace
{

// Set by the entry's init and cleared by its deinit. While false, the factory counts no plug-in,
// describes none and creates none.
std::atomic<bool> gInitialized{false};

const clap_plugin_descriptor* CurrentDescriptor()
{
  return gInitialized.load() ? &iplug::PluginDescriptor() : nullptr;
}

uint32_t ClapFactoryGetPluginCount(const clap_plugin_factory* factory)
{
  return CurrentDescriptor() ? 1 : 0;
}

const clap_plugin_descriptor* ClapFactoryGetPluginDescriptor(const clap_plugin_factory* factory,
                                                             uint32_t index)
{
  return index == 0 ? CurrentDescriptor() : nullptr;
}

const clap_plugin* ClapFactoryCreatePlugin(const clap_plugin_factory* factory, const clap_host* host,
                                           const char* pluginId)
{
  const clap_plugin_descriptor* desc = CurrentDescriptor();
  // The id must match the descriptor's exactly, and the host's CLAP version is checked before the
  // product is built.
  if (!desc || !host || !pluginId || std::strcmp(pluginId, desc->id) != 0) return nullptr;
  if (!clap_version_is_compatible(host->clap_version)) return nullptr;
  // The host calls through a C function pointer, so an exception must not leave here; a failed
  // build becomes null.
  try
  {
    clap::helpers::Plugin* plug = iplug::MakePlug(iplug::InstanceInfo{desc, host});
    return plug ? plug->clapPlugin() : nullptr;
  }
  catch (...)
  {
    return nullptr;
  }
}

const clap_plugin_factory gFactory{
    ClapFactoryGetPluginCount,
    ClapFactoryGetPluginDescriptor,
    ClapFactoryCreatePlugin,
};

bool ClapEntryInit(const char* pluginPath)
{
  gInitialized = true;
  return true;
}

void ClapEntryDeinit()
{
  gInitialized = false;
}

const void* ClapGetFactory(const char* factoryId)
{
  if (!factoryId || !gInitialized.load() || std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) != 0)
    return nullptr;
  return &gFactory;
}

} // namespace

// Hosts look this symbol up by its plain name, hence C linkage and default visibility. The extern
// also gives the const object external linkage, which a namespace-scope const lacks in C++.
extern "C" __attribute__((visibility("default"))) const clap_plugin_entry clap_entry{
    {1, 2, 7},
    ClapEntryInit,
    ClapEntryDeinit,
    ClapGetFactory,
};
