/* A process target whose memory is a few mapped ranges with holes
   between them, with an optional memory map and flash, counting what
   reaches it; and a fixture that pushes it with one selected thread.  */
#ifndef TESTS_VORN_SPARSE_MEMORY_TARGET_H
#define TESTS_VORN_SPARSE_MEMORY_TARGET_H

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "vorn/inferior.h"
#include "vorn/memattr.h"
#include "vorn/process-stratum-target.h"
#include "vorn/target-dcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"

struct sparse_memory_target final : public process_stratum_target
{
  const target_info &info () const override
  {
    static const target_info i = { "sparse", "Sparse memory", "" };
    return i;
  }
  bool has_memory () override { return true; }

  /* Map [ADDR, ADDR + LEN) with the bytes (ADDR + i) & 0xff.  */
  void map (CORE_ADDR addr, ULONGEST len)
  {
    for (ULONGEST i = 0; i < len; i++)
      bytes[addr + i] = (addr + i) & 0xff;
  }

  /* A read delivers the mapped bytes from OFFSET up to the first hole;
     a read starting in a hole fails.  */
  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    if (object != TARGET_OBJECT_MEMORY && object != TARGET_OBJECT_FLASH)
      return TARGET_XFER_E_IO;
    if (object == TARGET_OBJECT_FLASH)
      flash_writes.emplace_back (offset, len);
    else if (readbuf != nullptr)
      reads++;
    else
      writes++;

    ULONGEST n = 0;
    for (; n < len; n++)
      {
	auto it = bytes.find (offset + n);
	if (it == bytes.end () || (writebuf != nullptr && read_only))
	  break;
	if (readbuf != nullptr)
	  readbuf[n] = it->second;
	else
	  it->second = writebuf[n];
      }
    if (n == 0)
      return TARGET_XFER_E_IO;
    *xfered_len = n;
    return TARGET_XFER_OK;
  }

  std::vector<mem_region> memory_map () override { return regions; }

  void flash_erase (ULONGEST address, LONGEST length) override
  {
    erased.emplace_back (address, length);
  }
  void flash_done () override { flash_dones++; }

  std::map<CORE_ADDR, vorn_byte> bytes;
  std::vector<mem_region> regions;
  bool read_only = false;
  int reads = 0;
  int writes = 0;
  int flash_dones = 0;
  std::vector<std::pair<ULONGEST, LONGEST>> erased;
  std::vector<std::pair<ULONGEST, ULONGEST>> flash_writes;
};

/* The target pushed on the current inferior (pid 42) with thread 42.1
   selected; the memory regions are the target's again afterwards.  */
class SparseMemoryTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    inf = current_inferior ();
    inf->pid = 42;
    inf->push_target (&target);
    thread = add_thread_silent (&target, ptid_t (42, 1, 0));
    switch_to_thread (thread);
    invalidate_target_mem_regions ();
  }

  void TearDown () override
  {
    target_dcache_invalidate ();
    switch_to_no_thread ();
    inf->clear_thread_list (true);
    inf->pop_all_targets ();
    inf->pid = 0;
    invalidate_target_mem_regions ();
  }

  sparse_memory_target target;
  inferior *inf = nullptr;
  thread_info *thread = nullptr;
};

#endif
