/*
 * Loads a CLAP module with dlopen, checks its entry and gives access to its factories. Open goes
 * as far as the checks, and Load adds the entry's init. The initialised flag records whether a
 * deinit is owed, which the destructor settles before it unloads the library. Factory and
 * descriptor pointers lead into the library, so they must not be used after the Module is gone.
 */
#include "tests/host/Module.h"

#include <dlfcn.h>

#include "tests/host/SetError.h"

namespace testhost
{

std::unique_ptr<Module> Module::Open(const std::string& path, std::string* error)
{
  // RTLD_NOW makes unresolved symbols fail here rather than at a first call; RTLD_LOCAL keeps the
  // module's symbols from resolving those of libraries loaded later.
  void* handle = dlopen(path.c_str(), RTLD_LOCAL | RTLD_NOW);
  if (handle == nullptr)
  {
    // dlerror may return null, from which a std::string must not be built.
    const char* reason = dlerror();
    SetError(error, "dlopen failed: " + std::string(reason != nullptr ? reason : "unknown"));
    return nullptr;
  }
  // The symbol is a data record, not a function. From here each failure has to close the handle,
  // as no Module owns it yet.
  const auto* entry = static_cast<const clap_plugin_entry*>(dlsym(handle, "clap_entry"));
  if (entry == nullptr)
  {
    SetError(error, "no clap_entry in " + path);
    dlclose(handle);
    return nullptr;
  }
  // Hosts accept every 1.x entry; 0.x versions were drafts with another ABI.
  if (!clap_version_is_compatible(entry->clap_version))
  {
    SetError(error, "incompatible CLAP version in " + path);
    dlclose(handle);
    return nullptr;
  }
  if (entry->init == nullptr || entry->deinit == nullptr || entry->get_factory == nullptr)
  {
    SetError(error, "clap_entry has null functions in " + path);
    dlclose(handle);
    return nullptr;
  }
  return std::unique_ptr<Module>(new Module(path, handle, entry));
}

std::unique_ptr<Module> Module::Load(const std::string& path, std::string* error)
{
  auto module = Open(path, error);
  // On failure the local Module is destroyed: deinit is skipped because the flag is false, but the
  // library is still closed.
  if (module && !module->Init())
  {
    SetError(error, "clap_entry.init failed for " + path);
    return nullptr;
  }
  return module;
}

Module::Module(std::string path, void* handle, const clap_plugin_entry* entry)
    : mPath(std::move(path)), mHandle(handle), mEntry(entry)
{
}

Module::~Module()
{
  Deinit();
  dlclose(mHandle);
}

bool Module::Init()
{
  mInitialised = mEntry->init(mPath.c_str());
  return mInitialised;
}

// Clearing the flag makes a repeated call harmless, so a test may call this before the destructor
// does.
void Module::Deinit()
{
  if (!mInitialised) return;
  mEntry->deinit();
  mInitialised = false;
}

const void* Module::Factory(const char* id) const
{
  return mEntry->get_factory(id);
}

const clap_plugin_factory* Module::PluginFactory() const
{
  return static_cast<const clap_plugin_factory*>(Factory(CLAP_PLUGIN_FACTORY_ID));
}

// Position i holds the factory's answer for index i, stored even when it is null.
std::vector<const clap_plugin_descriptor*> Module::Descriptors() const
{
  std::vector<const clap_plugin_descriptor*> descriptors;
  const clap_plugin_factory* factory = PluginFactory();
  if (factory == nullptr) return descriptors;
  const uint32_t count = factory->get_plugin_count(factory);
  for (uint32_t i = 0; i < count; ++i)
    descriptors.push_back(factory->get_plugin_descriptor(factory, i));
  return descriptors;
}

} // namespace testhost
