// Branch tracing of Linux threads through perf events: enabling the
// kernel's branch records or processor trace for one thread, reading them
// back as raw branch trace, and what of the system that needs.
#pragma once

#include <linux/perf_event.h>
#include <sys/types.h>

#include "vorn/defs.h"
#include "vorn/ptid.h"
#include "vornsupport/btrace-common.h"

/* The ring buffer of one traced thread, as the kernel fills it.  */
struct perf_event_buffer
{
  /* The buffer and its size in bytes.  */
  const uint8_t *mem;
  size_t size;

  /* The kernel's head counter in the control page; it moves while the
     thread runs, so it is read afresh each time.  */
  volatile __u64 *data_head;

  /* The head at the last read.  */
  __u64 last_head;
};

struct btrace_tinfo_bts
{
  struct perf_event_attr attr;
  int file;
  struct perf_event_mmap_page *header;
  struct perf_event_buffer bts;
};

struct btrace_tinfo_pt
{
  struct perf_event_attr attr;
  int file;
  struct perf_event_mmap_page *header;
  struct perf_event_buffer pt;
};

/* One traced thread.  */
struct btrace_target_info
{
  ptid_t ptid;

  /* The format, and its actual buffer size.  */
  struct btrace_config conf;

  union
  {
    struct btrace_tinfo_bts bts;
    struct btrace_tinfo_pt pt;
  } variant;
};

/* What branch tracing asks of the system.  The default passes each call
   to the kernel; tests put a fake in its place.  */
class linux_btrace_backend
{
public:
  virtual ~linux_btrace_backend () = default;

  /* perf_event_open for PID on any processor: a descriptor, or -1 with
     errno.  */
  virtual int perf_event_open (struct perf_event_attr *attr, pid_t pid);
  /* A shared mapping of FD, or MAP_FAILED with errno.  */
  virtual void *mmap (size_t length, int prot, int fd, off_t offset);
  virtual int munmap (void *addr, size_t length);
  virtual int close (int fd);

  virtual const char *perf_event_paranoid_path ();
  virtual const char *intel_pt_type_path ();
  virtual const char *kallsyms_path ();

  /* The processor the debugger runs on.  */
  virtual struct btrace_cpu this_cpu ();

  /* Where thread PTID stands.  */
  virtual CORE_ADDR current_pc (ptid_t ptid);
};

/* Put BACKEND (null: the kernel's) in charge; the kernel start address is
   looked up again.  */
extern void linux_btrace_set_backend (linux_btrace_backend *backend);

/* The processor's vendor, family and model as cpuid tells them.  */
extern struct btrace_cpu btrace_this_cpu ();

/* Start tracing PTID as CONF asks; errors say why it cannot be.  */
extern struct btrace_target_info *linux_enable_btrace
  (ptid_t ptid, const struct btrace_config *conf);

/* Stop tracing and free TINFO.  */
extern enum btrace_error linux_disable_btrace
  (struct btrace_target_info *tinfo);

/* Read the trace of TINFO into BTRACE.  */
extern enum btrace_error linux_read_btrace (struct btrace_data *btrace,
					    struct btrace_target_info *tinfo,
					    enum btrace_read_type type);

extern const struct btrace_config *linux_btrace_conf
  (const struct btrace_target_info *tinfo);

/* The pages of a trace buffer of SIZE bytes: at least one, a power of
   two.  */
extern size_t linux_btrace_pages (unsigned int size);
