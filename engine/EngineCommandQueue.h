#pragma once

#include "engine/EngineCommand.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <vector>

// Hands the main thread's changes to the audio thread: a single-producer single-consumer lock-free
// ring of EngineCommands that the engine drains at the start of a block, in order.
//
// Producer (main thread only): Post, BeginBatch, EndBatch, FlushPending. A batch is collected on the
// main thread and published with one index store, so the consumer sees all of it or none of it: it is
// applied whole between two blocks.
//
// Full ring: neither thread ever waits. What does not fit is parked on the main thread, in order
// (a batch stays one unit), and nothing posted later overtakes it. The parked commands move into the
// ring at the next Post or FlushPending once the audio thread has made room; the owner calls
// FlushPending from its idle tick so parked changes never wait longer than one tick.
//
// Consumer (audio thread, or the main thread while the audio thread does not run): Drain.
class EngineCommandQueue
{
public:
  static constexpr int kDefaultCapacity = 512;

  explicit EngineCommandQueue(int capacity = kDefaultCapacity);
  EngineCommandQueue(const EngineCommandQueue&) = delete;
  EngineCommandQueue& operator=(const EngineCommandQueue&) = delete;

  // Producer. Inside a batch the command joins the batch; otherwise it goes into the ring, or is
  // parked when the ring is full or older commands are parked.
  void Post(const EngineCommand& command);
  // Batches nest; the outermost EndBatch publishes the batch between its two markers. An EndBatch
  // without a BeginBatch does nothing. A batch larger than the ring keeps only the last command per
  // parameter, envelope and tempo (the same end state); should that still not fit, it is handed over
  // in pieces, in order.
  void BeginBatch();
  void EndBatch();
  // Moves parked commands into the ring while they fit. True when nothing is parked any more.
  bool FlushPending();
  bool HasPending() const { return !mPending.empty(); }
  bool InBatch() const { return mBatchDepth > 0; }

  // Consumer: calls apply(const EngineCommand&) for every command published when the call began, in
  // order, markers included. Returns the number of commands taken. Never allocates.
  template <typename F> int Drain(F&& apply)
  {
    std::size_t readIdx = mReadIndex.load(std::memory_order_relaxed);
    const std::size_t writeIdx = mWriteIndex.load(std::memory_order_acquire);
    int taken = 0;
    while (readIdx != writeIdx)
    {
      apply(static_cast<const EngineCommand&>(mRing[readIdx]));
      readIdx = Next(readIdx);
      ++taken;
    }
    mReadIndex.store(readIdx, std::memory_order_release);
    return taken;
  }

  int Capacity() const { return static_cast<int>(mRing.size()) - 1; }

private:
  using Unit = std::vector<EngineCommand>;

  std::size_t Next(std::size_t index) const { return index + 1 == mRing.size() ? 0 : index + 1; }
  std::size_t FreeSlots() const;
  // All of the commands or none: one store of the write index publishes them together.
  bool TryPublish(const EngineCommand* commands, std::size_t count);
  void PublishOrPark(Unit unit);
  static Unit Coalesced(const Unit& batch);

  std::vector<EngineCommand> mRing;
  alignas(64) std::atomic<std::size_t> mWriteIndex{0};
  alignas(64) std::atomic<std::size_t> mReadIndex{0};
  // Main thread only.
  Unit mBatch;
  int mBatchDepth = 0;
  std::deque<Unit> mPending;
};
