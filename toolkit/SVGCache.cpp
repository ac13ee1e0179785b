/*
 * Keeps parsed documents by name in one map behind one mutex. Load fetches the bytes from
 * ResourceRegistry and passes them to LoadFromBytes, which parses them only when the name is not
 * cached yet.
 */
#include "toolkit/SVGCache.h"

#include <map>
#include <mutex>

#include "toolkit/ResourceRegistry.h"

namespace iplug::igraphics
{

namespace
{
struct Cache
{
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const SVGDocument>> documents;
};

Cache& TheCache()
{
  static Cache c;
  return c;
}
} // namespace

ISVG SVGCache::LoadFromBytes(const std::string& name, const void* data, size_t size, float dpi)
{
  Cache& c = TheCache();
  // Parsing under the lock keeps one document per name; images are small and loads rare.
  std::lock_guard<std::mutex> lock(c.mutex);
  // The name alone decides: a later call with other bytes or another dpi still gets the document
  // parsed first, until Clear.
  auto it = c.documents.find(name);
  if (it != c.documents.end()) return ISVG(it->second);
  std::shared_ptr<const SVGDocument> doc = SVGDocument::FromBytes(data, size, dpi);
  if (doc) c.documents.emplace(name, doc);
  return ISVG(doc);
}

ISVG SVGCache::Load(const std::string& name, float dpi)
{
  const ResourceRegistry::Bytes bytes = ResourceRegistry::Find(name);
  // The name may still have been cached through LoadFromBytes. The lock is taken only inside this
  // branch, because LoadFromBytes locks the same non-recursive mutex itself.
  if (!bytes)
  {
    std::lock_guard<std::mutex> lock(TheCache().mutex);
    auto it = TheCache().documents.find(name);
    return it == TheCache().documents.end() ? ISVG() : ISVG(it->second);
  }
  return LoadFromBytes(name, bytes.data, bytes.size, dpi);
}

bool SVGCache::Contains(const std::string& name)
{
  std::lock_guard<std::mutex> lock(TheCache().mutex);
  return TheCache().documents.count(name) != 0;
}

void SVGCache::Clear()
{
  std::lock_guard<std::mutex> lock(TheCache().mutex);
  TheCache().documents.clear();
}

} // namespace iplug::igraphics
