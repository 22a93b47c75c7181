// A process target for the object-file tests whose memory is a map of
// bytes the test put or the debugger wrote, or this process's own memory.
#ifndef TESTS_VORN_MEMORY_TARGET_H
#define TESTS_VORN_MEMORY_TARGET_H

#include <cstdint>
#include <cstring>
#include <map>

#include "vorn/symfile.h"
#include "vorn/process-stratum-target.h"

struct memory_target final : public process_stratum_target
{
  const target_info &info () const override
  {
    static const target_info i = { "memory", "Test memory", "" };
    return i;
  }
  enum strata stratum () const override { return process_stratum; }
  bool has_memory () override { return true; }

  /* Reads of bytes the map lacks fail, so that they fall through to the
     targets beneath.  */
  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    if (own_memory && readbuf != nullptr)
      memcpy (readbuf, (const void *) (uintptr_t) offset, len);
    else if (readbuf != nullptr)
      for (ULONGEST i = 0; i < len; i++)
	{
	  auto it = bytes.find (offset + i);
	  if (it == bytes.end ())
	    return TARGET_XFER_E_IO;
	  readbuf[i] = it->second;
	}
    else
      for (ULONGEST i = 0; i < len; i++)
	bytes[offset + i] = writebuf[i];
    *xfered_len = len;
    return TARGET_XFER_OK;
  }

  void load (const char *args, int from_tty) override
  {
    generic_load (args, from_tty);
  }

  /* VALUE as SIZE little-endian bytes at ADDR.  */
  void put (CORE_ADDR addr, ULONGEST value, int size)
  {
    for (int i = 0; i < size; i++)
      bytes[addr + i] = (value >> (8 * i)) & 0xff;
  }

  bool own_memory = false;
  std::map<CORE_ADDR, vorn_byte> bytes;
};

#endif
