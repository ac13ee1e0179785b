#pragma once

#include "platform/clap/clap.h"

#include <memory>
#include <string>
#include <vector>

namespace testhost
{

// A loaded .clap file, opened as a host does: dlopen (RTLD_LOCAL | RTLD_NOW), "clap_entry", version check.
// The entry's init and deinit are separate steps so tests can drive them; the destructor calls deinit when
// init succeeded last, then dlclose.
class Module
{
public:
  // Opens and checks the module; null (with the reason in `error`) when any step fails.
  static std::unique_ptr<Module> Open(const std::string& path, std::string* error = nullptr);
  // Open, then init; null when either fails.
  static std::unique_ptr<Module> Load(const std::string& path, std::string* error = nullptr);

  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  const std::string& Path() const { return mPath; }
  const clap_plugin_entry& Entry() const { return *mEntry; }

  bool Init();
  void Deinit();
  bool Initialised() const { return mInitialised; }

  // entry.get_factory as it answers.
  const void* Factory(const char* id) const;
  const clap_plugin_factory* PluginFactory() const;
  // Every descriptor the plug-in factory lists (empty without a factory).
  std::vector<const clap_plugin_descriptor*> Descriptors() const;

private:
  Module(std::string path, void* handle, const clap_plugin_entry* entry);

  std::string mPath;
  void* mHandle = nullptr;
  const clap_plugin_entry* mEntry = nullptr;
  bool mInitialised = false;
};

} // namespace testhost
