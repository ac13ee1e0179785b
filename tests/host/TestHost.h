#pragma once

// The project's own CLAP test host. It drives a real, built .clap file exactly as a host does and records
// what the plug-in asks of it; nothing of the plug-in is mocked.
//
//   Module   - dlopen, clap_entry, init/deinit, factory and descriptors
//   Host     - the clap_host with its extensions (log, thread-check, params, track-info, timer-support,
//              posix-fd-support, gui), each switchable per test, and records of every call made to them
//   Instance - one plug-in instance: lifecycle, process with events and buffers, params, state, main-thread
//              callbacks and timers
//   InputEvents / OutputEvents - the event lists of one process or flush call
//   StateOutputStream / StateInputStream - state streams that move a few bytes per call or fail
//
// Give each Instance its own Host: CLAP host callbacks do not say which instance calls, so the records of a
// shared host mix its instances (and PumpTimers hands every instance every timer id).

#include "tests/host/Host.h"
#include "tests/host/InputEvents.h"
#include "tests/host/Instance.h"
#include "tests/host/Module.h"
#include "tests/host/OutputEvents.h"
#include "tests/host/StateStreams.h"
