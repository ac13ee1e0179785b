#include "framework/PlugDescriptor.h"

namespace iplug
{

namespace
{
const char* const kFeatures[] = {"instrument", nullptr};

const clap_plugin_descriptor kDescriptor{
    {1, 2, 7},
    "com.tallowick.korva", // stored in host projects: never change it
    "Korva",
    "Tallowick",
    "https://tallowick.com",
    "https://tallowick.com/korva/manual",
    "https://tallowick.com/support",
    "v1.4.0",
    "FM Synthesizer Plugin",
    kFeatures,
};
} // namespace

const clap_plugin_descriptor& PluginDescriptor()
{
  return kDescriptor;
}

} // namespace iplug
