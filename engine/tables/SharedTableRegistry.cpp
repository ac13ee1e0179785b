#include "engine/tables/SharedTableRegistry.h"

#include <map>
#include <mutex>

namespace
{
// The registry holds only weak references: the last holder's release frees a set.
struct Registry
{
  std::mutex mMutex;
  std::map<int, std::weak_ptr<const WavetableSet>> mWavetables;
  std::weak_ptr<const LfoTables> mLfoTables;
};

Registry& TheRegistry()
{
  static Registry registry;
  return registry;
}
} // namespace

std::shared_ptr<const WavetableSet> SharedTableRegistry::AcquireWavetables(int sampleRate)
{
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mMutex);
  std::erase_if(registry.mWavetables, [](const auto& entry) { return entry.second.expired(); });
  std::weak_ptr<const WavetableSet>& slot = registry.mWavetables[sampleRate];
  if (std::shared_ptr<const WavetableSet> existing = slot.lock()) return existing;
  // Built under the lock so that two instances starting together build a rate only once.
  auto built = std::make_shared<const WavetableSet>(sampleRate);
  slot = built;
  return built;
}

std::shared_ptr<const LfoTables> SharedTableRegistry::AcquireLfoTables()
{
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mMutex);
  if (std::shared_ptr<const LfoTables> existing = registry.mLfoTables.lock()) return existing;
  auto built = std::make_shared<const LfoTables>();
  registry.mLfoTables = built;
  return built;
}
