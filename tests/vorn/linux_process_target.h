/* A process target that stands for a stopped Linux process: byte-addressed
   memory with holes, an auxiliary vector, files under /proc, and library
   lists as XML; and a fixture that pushes it with process 4711 and its
   thread selected.  */
#ifndef TESTS_VORN_LINUX_PROCESS_TARGET_H
#define TESTS_VORN_LINUX_PROCESS_TARGET_H

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "vorn/inferior.h"
#include "vorn/nat/linux-osdata.h"
#include "vorn/process-stratum-target.h"
#include "vorn/regcache.h"
#include "vorn/vornarch.h"
#include "vorn/target-dcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/fileio.h"

/* Answers target requests from plain containers that a test fills, so that code reading a process
   can run without one. Reads come in through xfer_partial, which picks the container by object
   kind and copies out the slice asked for; OS data is the exception and comes from the host. File
   calls look names up in maps and hand out descriptors from a counter. The fixture pushes the
   target before adding the process and its thread, because the thread is added under that target,
   and takes it all down again after the test. */
struct linux_process_target final : public process_stratum_target
{
  const target_info &info () const override
  {
    static const target_info i = { "linuxproc", "Linux process", "" };
    return i;
  }
  bool has_all_memory () override { return true; }
  bool has_memory () override { return true; }
  bool has_stack () override { return true; }
  bool has_registers () override { return true; }
  bool has_execution (inferior *inf) override { return true; }
  bool thread_alive (ptid_t) override { return true; }

  /* Register N of every thread holds N + 1 in each of its bytes.  */
  void fetch_registers (struct regcache *regcache, int regno) override
  {
    struct vornarch *arch = regcache->arch ();
    /* The whole set is supplied whatever REGNO asks for. An eight-byte register 3 reads as
       0x0404040404040404, the same in either byte order. */
    for (int i = 0; i < vornarch_num_regs (arch); i++)
      {
	std::vector<vorn_byte> bytes (register_size (arch, i), i + 1);
	regcache->raw_supply (i, bytes.data ());
      }
  }

  /* Memory.  */
  void put (CORE_ADDR addr, const std::string &bytes)
  {
    /* Bytes already there are overwritten. Addresses never put stay holes, and a hole ends a read. */
    for (size_t i = 0; i < bytes.size (); i++)
      memory[addr + i] = bytes[i];
  }
  void put_word (CORE_ADDR addr, ULONGEST value, int size = 8)
  {
    /* Least significant byte first: 0x1234 with SIZE 2 at 0x1000 stores 0x34 there and 0x12 at
       0x1001. SIZE must not exceed the width of ULONGEST, or the shift is undefined. */
    for (int i = 0; i < size; i++)
      memory[addr + i] = (value >> (8 * i)) & 0xff;
  }
  void put_cstring (CORE_ADDR addr, const std::string &text)
  {
    put (addr, text);
    memory[addr + text.size ()] = 0;
  }

  /* The auxiliary vector, as pairs.  */
  void set_auxv (const std::vector<std::pair<ULONGEST, ULONGEST>> &pairs)
  {
    /* Replaces the old vector. Each pair takes 16 bytes, low byte first, and no closing pair is
       added, so a caller that needs one must pass it. */
    auxv.clear ();
    for (auto &p : pairs)
      for (ULONGEST v : { p.first, p.second })
	for (int i = 0; i < 8; i++)
	  auxv.push_back ((v >> (8 * i)) & 0xff);
  }

  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    /* Writes are refused for all objects here, so the cases below deal with reads alone. */
    if (writebuf != nullptr)
      return TARGET_XFER_E_IO;
    switch (object)
      {
      case TARGET_OBJECT_MEMORY:
	{
	  /* Counts requests, not bytes, and failed ones too, so a test can tell whether the target was
	     asked at all. */
	  memory_reads++;
	  ULONGEST n = 0;
	  /* Stops at the first hole. With bytes at 0x1000 to 0x1003, a read of 8 from 0x1000 succeeds
	     with length 4, and one from 0x1004 fails. */
	  for (; n < len; n++)
	    {
	      auto it = memory.find (offset + n);
	      if (it == memory.end ())
		break;
	      readbuf[n] = it->second;
	    }
	  if (n == 0)
	    return TARGET_XFER_E_IO;
	  *xfered_len = n;
	  return TARGET_XFER_OK;
	}
      case TARGET_OBJECT_AUXV:
	auxv_reads++;
	return from_bytes (std::string (auxv.begin (), auxv.end ()), readbuf,
			   offset, len, xfered_len);
      case TARGET_OBJECT_SIGNAL_INFO:
	/* Empty stands for an object that cannot be read and gives an error, while an empty auxiliary
	   vector gives end of file. */
	if (siginfo.empty ())
	  return TARGET_XFER_E_IO;
	return from_bytes (siginfo, readbuf, offset, len, xfered_len);
      case TARGET_OBJECT_LIBRARIES_SVR4:
	if (svr4_libraries.empty ())
	  return TARGET_XFER_E_IO;
	return from_bytes (svr4_libraries, readbuf, offset, len, xfered_len);
      case TARGET_OBJECT_OSDATA:
	{
	  /* The host's own data, as the native target serves it.  */
	  LONGEST n = linux_common_xfer_osdata (annex, readbuf, offset, len);
	  if (n == 0)
	    return TARGET_XFER_EOF;
	  *xfered_len = n;
	  return TARGET_XFER_OK;
	}
      case TARGET_OBJECT_LIBRARIES:
	if (libraries.empty ())
	  return TARGET_XFER_E_IO;
	return from_bytes (libraries, readbuf, offset, len, xfered_len);
      default:
	return TARGET_XFER_E_IO;
      }
  }

  /* Files.  */
  int fileio_open (inferior *, const char *filename, int, int, int,
		   fileio_error *target_errno) override
  {
    if (files.count (filename) == 0)
      {
	*target_errno = FILEIO_ENOENT;
	return -1;
      }
    /* The descriptor leads to the name, not the text, so a later change to the file's entry shows
       in the next read. */
    open_files[next_fd] = filename;
    return next_fd++;
  }
  int fileio_pread (int fd, vorn_byte *read_buf, int len, ULONGEST offset,
		    fileio_error *target_errno) override
  {
    const std::string &text = files[open_files.at (fd)];
    /* Besides reporting the end of the file, this keeps the subtraction below from wrapping round. */
    if (offset >= text.size ())
      return 0;
    int n = std::min<ULONGEST> (len, text.size () - offset);
    memcpy (read_buf, text.data () + offset, n);
    return n;
  }
  int fileio_close (int fd, fileio_error *) override
  {
    /* Numbers are not handed out again, so reading a closed descriptor makes the lookup in
       fileio_pread throw. */
    open_files.erase (fd);
    return 0;
  }
  vorn::optional<std::string> fileio_readlink
    (inferior *, const char *filename, fileio_error *target_errno) override
  {
    auto it = links.find (filename);
    if (it == links.end ())
      {
	*target_errno = FILEIO_ENOENT;
	return {};
      }
    return it->second;
  }

  std::map<CORE_ADDR, vorn_byte> memory;
  std::vector<vorn_byte> auxv;
  /* The current thread's signal information, raw.  */
  std::string siginfo;
  std::string svr4_libraries;
  std::string libraries;
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> links;
  std::map<int, std::string> open_files;
  int next_fd = 100;
  int memory_reads = 0;
  int auxv_reads = 0;

private:
  static enum target_xfer_status
  from_bytes (const std::string &bytes, vorn_byte *readbuf, ULONGEST offset,
	      ULONGEST len, ULONGEST *xfered_len)
  {
    /* A caller reads on until this answer: 20 bytes fetched 16 at a time give 16, then 4, then end
       of file. */
    if (offset >= bytes.size ())
      return TARGET_XFER_EOF;
    ULONGEST n = std::min<ULONGEST> (len, bytes.size () - offset);
    memcpy (readbuf, bytes.data () + offset, n);
    *xfered_len = n;
    return TARGET_XFER_OK;
  }
};

/* The target pushed on the current inferior as process 4711 with its
   thread selected, and the warnings of the test captured.  */
class LinuxProcessTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    inf = current_inferior ();
    inf->push_target (&target);
    inferior_appeared (inf, 4711);
    thread = add_thread_silent (&target, ptid_t (4711, 4711, 0));
    switch_to_thread (thread);
    /* Swapped last, so anything printed while the process is set up goes to the old stream. */
    m_saved_stderr = vorn_stderr;
    vorn_stderr = &m_warnings;
  }

  void TearDown () override
  {
    vorn_stderr = m_saved_stderr;
    /* Memory cached from this target must not be served to the next test, whose contents differ. */
    target_dcache_invalidate ();
    switch_to_no_thread ();
    exit_inferior_silent (inf);
    /* The target is a member of the fixture, so it has to leave the target stack before the
       fixture is destroyed. */
    inf->pop_all_targets ();
    registers_changed ();
  }

  /* The warnings printed since the last call.  */
  std::string warnings ()
  {
    std::string text = m_warnings.string ();
    m_warnings.clear ();
    return text;
  }

  linux_process_target target;
  inferior *inf = nullptr;
  thread_info *thread = nullptr;

private:
  ui_file *m_saved_stderr = nullptr;
  string_file m_warnings;
};

#endif
