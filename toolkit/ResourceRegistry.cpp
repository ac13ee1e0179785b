/*
 * Keeps one map from names to pointer and size, with a single mutex taken by both Register and
 * Find. The bytes themselves are not copied.
 */
#include "toolkit/ResourceRegistry.h"

#include <map>
#include <mutex>

namespace iplug::igraphics
{

namespace
{
// Created on first use, so registering also works from another file's static initialiser, whatever
// the order.
std::mutex& RegistryMutex()
{
  static std::mutex m;
  return m;
}
std::map<std::string, ResourceRegistry::Bytes>& Registry()
{
  static std::map<std::string, ResourceRegistry::Bytes> r;
  return r;
}
} // namespace

void ResourceRegistry::Register(const std::string& name, const void* data, size_t size)
{
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry()[name] = Bytes{static_cast<const unsigned char*>(data), size};
}

ResourceRegistry::Bytes ResourceRegistry::Find(const std::string& name)
{
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto it = Registry().find(name);
  return it == Registry().end() ? Bytes{} : it->second;
}

} // namespace iplug::igraphics
