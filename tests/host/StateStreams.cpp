/*
 * In-memory CLAP streams for saving and loading plug-in state, with optional short transfers and a
 * forced error. Both callbacks find their object through ctx, count the call, test for failure and
 * then move as many bytes as Allowed permits. The bytes moved so far decide when the error point
 * is reached.
 */
#include "tests/host/StateStreams.h"

#include <algorithm>
#include <cstring>

namespace testhost
{

namespace
{

// Bytes the next call may move: bounded by the request, the chunk size and the error point.
uint64_t Allowed(const StreamOptions& options, uint64_t requested, uint64_t moved)
{
  // With a chunk of 16, an error point of 20 and 16 bytes moved, a request for 100 gives min(16,
  // 20 - 16) = 4. The inner min keeps the subtraction from wrapping below zero.
  uint64_t allowed = std::min<uint64_t>(requested, options.chunk);
  if (options.failAfter)
    allowed = std::min<uint64_t>(allowed, *options.failAfter - std::min(*options.failAfter, moved));
  return allowed;
}

// An error point of 0 fails the very first call.
bool Failing(const StreamOptions& options, uint64_t moved)
{
  return options.failAfter && moved >= *options.failAfter;
}

} // namespace

StateOutputStream::StateOutputStream(StreamOptions options) : mOptions(options)
{
  mStream.ctx = this;
  mStream.write = &StateOutputStream::Write;
}

int64_t StateOutputStream::Write(const clap_ostream* stream, const void* buffer, uint64_t size)
{
  auto& self = *static_cast<StateOutputStream*>(stream->ctx);
  ++self.mCalls;
  // Once the error point is reached every further write fails, whatever its size.
  if (Failing(self.mOptions, self.mBytes.size())) return -1;
  if (size > 0 && buffer == nullptr) return -1;
  const uint64_t count = Allowed(self.mOptions, size, self.mBytes.size());
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  self.mBytes.insert(self.mBytes.end(), bytes, bytes + count);
  return static_cast<int64_t>(count);
}

StateInputStream::StateInputStream(std::vector<uint8_t> bytes, StreamOptions options)
    : mOptions(options), mBytes(std::move(bytes))
{
  mStream.ctx = this;
  mStream.read = &StateInputStream::Read;
}

int64_t StateInputStream::Read(const clap_istream* stream, void* buffer, uint64_t size)
{
  auto& self = *static_cast<StateInputStream*>(stream->ctx);
  ++self.mCalls;
  if (Failing(self.mOptions, self.mPosition)) return -1;
  if (size > 0 && buffer == nullptr) return -1;
  // At the end of the data the remainder is 0, and so is the return value, which CLAP defines as
  // end of file.
  const uint64_t count =
      std::min<uint64_t>(Allowed(self.mOptions, size, self.mPosition), self.mBytes.size() - self.mPosition);
  // Skipped for zero bytes, where `buffer` may be null.
  if (count > 0) std::memcpy(buffer, self.mBytes.data() + self.mPosition, count);
  self.mPosition += count;
  return static_cast<int64_t>(count);
}

} // namespace testhost
