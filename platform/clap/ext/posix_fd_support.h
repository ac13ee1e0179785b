/*
 * Lets a plug-in have file descriptors watched by the host's event loop: it registers a descriptor
 * with the events it wants, and on_fd reports those that occurred.
 */
#pragma once

#include "platform/clap/host.h"
#include "platform/clap/plugin.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

enum
{
  CLAP_POSIX_FD_READ = 1 << 0,
  CLAP_POSIX_FD_WRITE = 1 << 1,
  CLAP_POSIX_FD_ERROR = 1 << 2,
};
typedef uint32_t clap_posix_fd_flags;

typedef struct clap_plugin_posix_fd_support
{
  void(CLAP_ABI* on_fd)(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags flags); // main thread
} clap_plugin_posix_fd_support_t;

typedef struct clap_host_posix_fd_support
{
  bool(CLAP_ABI* register_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags flags);
  // Replaces the flags of a descriptor that is already registered.
  bool(CLAP_ABI* modify_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags flags);
  bool(CLAP_ABI* unregister_fd)(const clap_host_t* host, int fd);
} clap_host_posix_fd_support_t;

CLAP_EXTERN_C_END
