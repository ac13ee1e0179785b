#pragma once

#include "platform/clap/clap.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace testhost
{

// How a state stream moves bytes: at most `chunk` bytes per call (hosts may move fewer than asked), and
// optionally an error (-1) once `failAfter` bytes have been moved.
struct StreamOptions
{
  size_t chunk = std::numeric_limits<size_t>::max();
  std::optional<uint64_t> failAfter;
};

// The stream a plug-in saves its state into.
class StateOutputStream
{
public:
  explicit StateOutputStream(StreamOptions options = {});
  StateOutputStream(const StateOutputStream&) = delete;
  StateOutputStream& operator=(const StateOutputStream&) = delete;

  const clap_ostream* Stream() const { return &mStream; }
  const std::vector<uint8_t>& Bytes() const { return mBytes; }
  int Calls() const { return mCalls; }

private:
  static int64_t Write(const clap_ostream* stream, const void* buffer, uint64_t size);

  StreamOptions mOptions;
  std::vector<uint8_t> mBytes;
  int mCalls = 0;
  clap_ostream mStream{};
};

// The stream a plug-in loads its state from.
class StateInputStream
{
public:
  StateInputStream(std::vector<uint8_t> bytes, StreamOptions options = {});
  StateInputStream(const StateInputStream&) = delete;
  StateInputStream& operator=(const StateInputStream&) = delete;

  const clap_istream* Stream() const { return &mStream; }
  size_t Position() const { return mPosition; }
  int Calls() const { return mCalls; }

private:
  static int64_t Read(const clap_istream* stream, void* buffer, uint64_t size);

  StreamOptions mOptions;
  std::vector<uint8_t> mBytes;
  size_t mPosition = 0;
  int mCalls = 0;
  clap_istream mStream{};
};

} // namespace testhost
