#pragma once
#include <cstddef>

namespace os
{

// Writes up to size bytes to a descriptor the process shares with its host (standard output) without
// ever blocking or raising SIGPIPE: nothing is written when the descriptor cannot take bytes now (a
// full pipe, a closed reader, an error), and at most one pipe buffer's worth (PIPE_BUF) at a time, so
// a pipe that reported room takes it whole. Returns the number of bytes written.
size_t WriteWithoutBlocking(int fd, const char* data, size_t size);

} // namespace os
