// Requests of the driver's log device /dev/kbox (ioctls of type 'L').
#pragma once

#include <cstddef>
#include <cstdint>

struct kbox_read_args {
  char *buffer;     // where the driver copies log text
  size_t length;    // room at buffer
  size_t copy_len;  // out: bytes copied
  bool is_sync;     // block until text is available or the reader is woken
};
static_assert(sizeof(kbox_read_args) == 32);
static_assert(offsetof(kbox_read_args, copy_len) == 16);
static_assert(offsetof(kbox_read_args, is_sync) == 24);

// The driver's header encodes both with a size field of 8, not the record's.
inline constexpr unsigned long KBOX_IOC_READ = 0xC0084C00UL;
inline constexpr unsigned long KBOX_IOC_WAKEUP = 0x80084C01UL;
