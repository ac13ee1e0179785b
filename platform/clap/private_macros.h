#pragma once

// Shared by every CLAP declaration: C linkage, the C calling convention and constant spelling that
// reads the same from C and C++.
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

// x86-64 has one C calling convention; the macro keeps the declarations ready for 32-bit Windows.
#if defined(_WIN32) && !defined(_WIN64)
#define CLAP_ABI __cdecl
#else
#define CLAP_ABI
#endif

#if defined(_WIN32)
#define CLAP_EXPORT __declspec(dllexport)
#else
#define CLAP_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define CLAP_CONSTEXPR constexpr
#define CLAP_EXTERN_C_BEGIN                                                                                  \
  extern "C"                                                                                                 \
  {
#define CLAP_EXTERN_C_END }
#else
#define CLAP_CONSTEXPR
#define CLAP_EXTERN_C_BEGIN
#define CLAP_EXTERN_C_END
#endif
